// Device questions of the version check: whether the free space of the data folder is enough for
// an update. Main thread.
#pragma once

class OSUtils {
public:
    // Asks the device utility for the free megabytes; more than 300 is enough, and so is an
    // answer it cannot give (-1 or a failed call, logged).
    static bool CheckFreeDiskspaceEnough();
};
