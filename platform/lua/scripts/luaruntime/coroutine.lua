-- Script threads: coroutine.start makes a coroutine of f and runs it up to its first wait. The
-- waits themselves (coroutine.wait, step, waitforfixedupdate, waitforendofframe, stop) are
-- registered by the host with the component whose frame routines resume the threads.
local create, resume = coroutine.create, coroutine.resume

function coroutine.start(f, ...)
    if type(f) ~= "function" then
        error("coroutine.start expects a function, got " .. type(f), 2)
    end
    local co = create(f)
    local ok, message = resume(co, ...)
    if not ok then
        error(debug.traceback(co, tostring(message)), 2)
    end
    return co
end

return coroutine
