// Private to the hash library: the compares behind both HashUtil classes.
#pragma once

#include "host/patch/hash/HashUtil.h"

namespace DramSel::CarvoskRuntime::compare {

// Gives both HashUtil classes one set of compares, with an enum argument choosing the variant;
// HashUtil's CompareNew2 and CompareNew pass the values of this one.
enum class ThreeWay { New2, New };
// The global HashUtil passes Skip, so short lines are passed over; the namespaced one passes
// Raise, so they throw.
enum class ShortLines { Skip, Raise };

HashListMap ThreeWayCompare(ThreeWay variant, const HashLines& local, const HashLines& cached,
                            const HashLines& server, const std::string& cachePath,
                            HashEntries& toDelete, HashEntries& toUpdate,
                            HashEntries& toDelAndUpdate);

HashListMap TwoListCompare(ShortLines shortLines, const HashLines& local, const HashLines& cached,
                           const HashLines& server, const std::string& cachePath,
                           HashEntries& toDelete, HashEntries& toUpdate);

}  // namespace DramSel::CarvoskRuntime::compare
