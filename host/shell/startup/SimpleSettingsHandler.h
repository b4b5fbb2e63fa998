// Kept for the scripts' class list; it has no members and nothing uses it.
#pragma once

class SimpleSettingsHandler {};
