/*
 * Hands the process arguments to KelvaroMain and returns its result.
 */
#include "app/Entry.h"

int main(int argc, char** argv) { return KelvaroMain(argc, argv); }
