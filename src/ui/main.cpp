/*
 * Hands argc and argv to RunApplication and returns its result.
 */
#include "ui/shell/app_startup.h"

int main(int argc, char** argv) { return tr70::RunApplication(argc, argv); }
