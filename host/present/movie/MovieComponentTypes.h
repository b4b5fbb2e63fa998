// Registration of the movie components' types by name (and the movie runtime's own), and the
// movie players' per-frame step; start-up code calls it.
#pragma once

void RegisterMovieComponentTypes();
