#include "Treatment.h"

void TreatmentCommand() {}
void ComputeIndex() {}
