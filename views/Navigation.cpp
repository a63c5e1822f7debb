/*
 * Defines PreviousBand and NextBand; both have empty bodies and change nothing.
 */
#include "Navigation.h"

void PreviousBand() {}
void NextBand() {}
