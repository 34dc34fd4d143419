/*
 * Program entry: all work happens in wexachat::run, and main then returns zero.
 */
#include "app.h"

int main() { wexachat::run(); }
