// A small program for the checkpoint tests: passes checkpoints and runs the platform's file
// writers and bundle loader as its arguments say, so a test can kill it at a chosen point.
//   pass NAME...                       passes each named checkpoint
//   write PATH TEXT                    engine::WriteFileAtomically
//   append LIST PATH SIZE MD5          one line through the cached hash-list append writer
//   load BUNDLE                        engine::AssetBundle::LoadFromFile
#include <cstdio>
#include <string>

#include "host/patch/hash/HashListAppender.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: checkpoint_probe pass|write|append|load ...\n");
        return 2;
    }
    const std::string command = argv[1];
    try {
        if (command == "pass") {
            for (int i = 2; i < argc; ++i) {
                engine::Checkpoint(argv[i]);
            }
        } else if (command == "write" && argc == 4) {
            engine::WriteFileAtomically(argv[2], std::string_view(argv[3]));
        } else if (command == "append" && argc == 6) {
            DramSel::CarvoskRuntime::HashListAppender appender(argv[2]);
            appender.Append(argv[3], argv[4], argv[5]);
            appender.Close();
        } else if (command == "load" && argc == 3) {
            return engine::AssetBundle::LoadFromFile(argv[2]) ? 0 : 1;
        } else {
            std::fprintf(stderr, "checkpoint_probe: bad arguments\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "checkpoint_probe: %s\n", error.what());
        return 1;
    }
    return 0;
}
