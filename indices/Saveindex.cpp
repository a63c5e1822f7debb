#include "Saveindex.h"

void SaveIndexImage() {}
