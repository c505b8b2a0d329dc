#include "app/Entry.h"

int KelvaroMain(int, char**) { return 0; }
