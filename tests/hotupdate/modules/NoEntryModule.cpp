// A shared object that is not a code module: it exports a function but no module entry.
extern "C" int gamehost_not_an_entry() {
    return 7;
}
