/* The system LuaJIT's record of the current thread after an error caught on another stack.
 * A host function called from a coroutine runs a script function on the main thread, which
 * fails inside lua_pcall; the host function then raises its own error on the coroutine. The
 * record still names the main thread when the coroutine's pcall catches that error, and the
 * next trace exit in the coroutine restores its state onto the wrong stack.
 *
 *   stale_thread_repro refreshed   the host function first makes one call into the VM on the
 *                                  coroutine (as the runtime's raise path does): must succeed
 *   stale_thread_repro raw         runs the unrefreshed form in a child process and succeeds
 *                                  when the child dies, showing the flaw is still there */
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

static lua_State* mainL;
static int refresh;

static int Noop(lua_State* L) { (void)L; return 0; }

static int HostCall(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_xmove(L, mainL, 1);
    if (lua_pcall(mainL, 0, 0, 0) != 0) {
        lua_pop(mainL, 1);
    }
    if (refresh) {
        lua_pushcfunction(L, Noop);
        lua_call(L, 0, 0);
    }
    return luaL_error(L, "host call failed");
}

static const char* kScript =
    "local function cb() error('boom') end\n"
    "local co = coroutine.wrap(function()\n"
    "  local sum = 0\n"
    "  for i = 1, 300 do\n"
    "    if not pcall(hostcall, cb) then sum = sum + i end\n"
    "    local t = 0\n"
    "    for j = 1, 100 do if j % 7 == 0 then t = t + 2 else t = t - 1 end end\n"
    "    sum = sum + t + 72\n"
    "  end\n"
    "  return sum\n"
    "end)\n"
    "return co()\n";

static int RunScript(void) {
    mainL = luaL_newstate();
    luaL_openlibs(mainL);
    lua_register(mainL, "hostcall", HostCall);
    if (luaL_dostring(mainL, kScript) != 0) {
        fprintf(stderr, "script failed: %s\n", lua_tostring(mainL, -1));
        return 1;
    }
    const lua_Number sum = lua_tonumber(mainL, -1);
    printf("sum %.0f\n", sum);
    lua_close(mainL);
    return sum == 49350 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc != 2 || (strcmp(argv[1], "refreshed") != 0 && strcmp(argv[1], "raw") != 0)) {
        fprintf(stderr, "usage: stale_thread_repro refreshed|raw\n");
        return 2;
    }
    refresh = strcmp(argv[1], "refreshed") == 0;
    if (refresh) {
        return RunScript();
    }
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        _exit(RunScript());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return 2;
    }
    const int died = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    printf("the unrefreshed form %s\n", died ? "failed, as the flaw predicts" : "ran to its sum");
    return died ? 0 : 1;
}
