#include "Openimageset.h"

void OpenImageSet() {}
