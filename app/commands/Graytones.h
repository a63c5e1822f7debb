// Gray Tones Number: the distinct gray tones of the band on show.
#pragma once

void GrayTonesNumber();
