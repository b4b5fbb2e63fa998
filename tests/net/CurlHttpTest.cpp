// Threaded HTTP tests; filled in below.
#include <gtest/gtest.h>
