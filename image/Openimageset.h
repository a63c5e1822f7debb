// Open: the satellite family, the bands wanted, then each band's file.
#pragma once

void OpenImageSet();
