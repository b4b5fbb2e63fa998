-- Script event objects: listeners run in the order they were added, each with its own error
-- handler, so one failing listener neither stops the others nor leaves the event half-run; the
-- first failure is raised after all have run. Listeners added while the event runs take part
-- from its next run; one removed while it runs is skipped from then on.
local Event = {}
Event.__index = Event

local traceback = debug.traceback

local function New(name)
    return setmetatable({ name = name, listeners = {}, removed = false }, Event)
end

-- Adds func, called as func(obj, ...) when obj is given and func(...) otherwise. Returns the
-- listener, which Remove also takes.
function Event:Add(func, obj)
    if type(func) ~= "function" then
        error("Event.Add expects a function, got " .. type(func), 2)
    end
    local listener = { func = func, obj = obj }
    local listeners = self.listeners
    listeners[#listeners + 1] = listener
    return listener
end

-- Removes the first listener that is `func` (a listener Add returned) or has func and obj.
function Event:Remove(func, obj)
    for _, listener in ipairs(self.listeners) do
        if not listener.gone and (listener == func or (listener.func == func and listener.obj == obj)) then
            listener.gone = true
            self.removed = true
            return true
        end
    end
    return false
end

function Event:Count()
    local count = 0
    for _, listener in ipairs(self.listeners) do
        if not listener.gone then
            count = count + 1
        end
    end
    return count
end

function Event:Clear()
    for _, listener in ipairs(self.listeners) do
        listener.gone = true
    end
    self.removed = true
end

local function Compact(self)
    local kept = {}
    for _, listener in ipairs(self.listeners) do
        if not listener.gone then
            kept[#kept + 1] = listener
        end
    end
    self.listeners = kept
    self.removed = false
end

function Event:__call(...)
    local listeners = self.listeners
    local failure
    for i = 1, #listeners do
        local listener = listeners[i]
        if not listener.gone then
            local ok, message
            if listener.obj ~= nil then
                ok, message = xpcall(listener.func, traceback, listener.obj, ...)
            else
                ok, message = xpcall(listener.func, traceback, ...)
            end
            if not ok and failure == nil then
                failure = message
            end
        end
    end
    if self.removed then
        Compact(self)
    end
    if failure ~= nil then
        error(failure, 0)
    end
end

function Event:__tostring()
    return "Event " .. tostring(self.name)
end

return { New = New, Event = Event }
