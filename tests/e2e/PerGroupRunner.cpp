// gamehost with the launch path's concurrent downloader turned away (CarvoskUpdater.Inst.IsAllowed
// cleared before the start scene loads), so that start-up step 3 brings the groups in step through
// their own per-group downloads. Same command line as gamehost (--auto-confirm answers its
// dialogs).
#include "apps/gamehost/GameHostProgram.h"
#include "host/patch/updater/CarvoskUpdater.h"

int main(int argc, char** argv) {
    DramSel::CarvoskRuntime::CarvoskUpdater::Inst().IsAllowed(false);
    return gamehost::RunProgram(argc, argv);
}
