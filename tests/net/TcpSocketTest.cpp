// Threaded TCP tests; filled in below.
#include <gtest/gtest.h>
