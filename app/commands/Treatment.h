// The Treatment command: the index dialog of the family, then the computation.
#pragma once

void TreatmentCommand();
void ComputeIndex();
