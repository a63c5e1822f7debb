/*
 * Declares GrayTonesNumber; its body does nothing when called.
 */
#include "Graytones.h"

void GrayTonesNumber() {}
