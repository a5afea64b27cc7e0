#include <conio.h>

#include <cstdio>

#include "console_pause.h"

void wait_for_key() {
    std::printf("\n---waiting for keypress---");
    std::fflush(stdout);
    // _getch reads CONIN$ itself, so a redirected standard input neither
    // feeds nor ends the pause; without a console it returns at once.
    _getch();
    std::printf("\r                          \r");
    std::fflush(stdout);
}
