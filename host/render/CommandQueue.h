// The process-wide queue of step-wise commands: each tick of the per-frame hook advances the
// command at the head by exactly one step; commands run strictly one after another in the
// order queued, and a command's first step is never taken inside the call that queued it.
// The queue owns the commands it holds. Main thread only; only the lazy creation of the single
// instance is safe against concurrent first use.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace KVRS::Rendering {

class CommandQueue {
public:
    class LinkNode {
    public:
        explicit LinkNode(std::unique_ptr<engine::Enumerator> command)
            : command(std::move(command)) {}

        std::unique_ptr<engine::Enumerator> command;  // may be none in a spare node
        LinkNode* lastLevel = nullptr;
        std::unique_ptr<LinkNode> nextLevel;  // a node owns the rest of its chain
    };

    // Starts with 20 spare nodes, attached to TimerMgr::defaultUpdateDelegate.
    CommandQueue();
    // Detaches its tick, so the per-frame hook never calls a queue that is gone.
    ~CommandQueue();
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    static CommandQueue& instance();
    // Queues on the single instance. Throws NullReferenceError for a null command.
    static void AddCommand(std::unique_ptr<engine::Enumerator> command);
    static void AddCommand(engine::Routine command);

    // Appends a command; nothing is stepped here. Throws NullReferenceError for a null command.
    void Queue(std::unique_ptr<engine::Enumerator> command);
    void Start();
    void Stop();
    // One tick: one step of the current command; when it reports the end, the next command
    // becomes current (and takes its first step in the next tick). An exception from the step
    // leaves this call with the queue unchanged.
    void Update();
    void DoNext();
    // Drops every queued command and every spare node.
    void Clear();

    // True after construction and Clear, and from the first tick that finds no command.
    bool isCompleted = true;

    size_t poolCount() const { return pool.size(); }
    bool running() const { return isRunning; }

private:
    static void FreeChain(std::unique_ptr<LinkNode> head);

    std::unique_ptr<LinkNode> current;
    LinkNode* last = nullptr;  // meaningful only while current is set
    std::vector<std::unique_ptr<LinkNode>> pool;
    bool isRunning = false;
    bool stepping_ = false;                           // inside a command's step
    std::vector<std::unique_ptr<LinkNode>> dropped_;  // cleared mid-step, freed after it
};

}  // namespace KVRS::Rendering
