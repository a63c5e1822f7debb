// Stepping through the bands of the last Open.
#pragma once

void PreviousBand();
void NextBand();
