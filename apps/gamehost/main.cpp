// gamehost: runs the host on an installed package and a data folder, or the built-in demo.
#include "apps/gamehost/GameHostProgram.h"

int main(int argc, char** argv) {
    return gamehost::RunProgram(argc, argv);
}
