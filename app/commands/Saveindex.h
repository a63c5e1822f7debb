// Save index: the index image as raw pair or 8-bit bitmap.
#pragma once

void SaveIndexImage();
