// Every window of the program is made once, in a fixed order, and lives until
// the end; main() and every GUI test use the same pair.
#pragma once

void CreateForms();
void DestroyForms();
