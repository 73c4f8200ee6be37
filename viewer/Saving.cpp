#include "Main.h"

void TTek::FormClose() {}
