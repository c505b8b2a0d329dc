#include "app/msn/MsnNowPlaying.h"

// Stand-in until the messenger's line is part of the program.
void UpdateMsnNowPlaying(bool) {}
