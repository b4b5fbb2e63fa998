/*
 * Runs step-wise commands from a linked chain, driven by TimerMgr's update delegate. Queue appends
 * a node, reusing a spare one when it can; Update steps the head, and DoNext returns a finished
 * node to the spares and promotes its successor. A step may call back into the queue, so Update
 * marks the span of the step and Clear then parks the nodes in dropped_ instead of freeing them
 * under the running command.
 */
#include "host/render/CommandQueue.h"

#include "host/render/TimerMgr.h"
#include "platform/core/Errors.h"

namespace KVRS::Rendering {
namespace {

constexpr size_t kInitialPool = 20;

// Start and Stop each build a fresh callback, so removal relies on two callbacks with the same
// object and method comparing equal.
engine::Callback<void()> TickOf(CommandQueue* queue) {
    return engine::Callback<void()>::Bind(queue, &CommandQueue::Update);
}

}  // namespace

CommandQueue::CommandQueue() {
    isCompleted = true;
    pool.reserve(kInitialPool);
    for (size_t i = 0; i < kInitialPool; ++i) {
        pool.push_back(std::make_unique<LinkNode>(nullptr));
    }
    Start();
}

// The chain is freed explicitly because the default member destruction would recurse once per
// node.
CommandQueue::~CommandQueue() {
    Stop();
    FreeChain(std::move(current));
}

CommandQueue& CommandQueue::instance() {
    static CommandQueue queue;
    return queue;
}

void CommandQueue::AddCommand(std::unique_ptr<engine::Enumerator> command) {
    instance().Queue(std::move(command));
}

void CommandQueue::AddCommand(engine::Routine command) {
    instance().Queue(std::make_unique<engine::Routine>(std::move(command)));
}

void CommandQueue::Queue(std::unique_ptr<engine::Enumerator> command) {
    // A missing command would throw in every tick and block the queue for good.
    if (!command) {
        throw engine::NullReferenceError("CommandQueue: the command is null");
    }
    // DoNext does nothing while this flag is set, so it must be cleared before the command can
    // ever be retired.
    isCompleted = false;
    std::unique_ptr<LinkNode> node;
    if (!pool.empty()) {
        node = std::move(pool.back());
        pool.pop_back();
        // Only the command needs setting, since DoNext unlinked the node on both sides before
        // pooling it.
        node->command = std::move(command);
    } else {
        node = std::make_unique<LinkNode>(std::move(command));
    }
    LinkNode* raw = node.get();
    // The test is on current, not last: after DoNext empties the chain, last still points at a
    // node that is now in the pool.
    if (!current) {
        current = std::move(node);
    } else {
        node->lastLevel = last;
        last->nextLevel = std::move(node);
    }
    last = raw;
}

void CommandQueue::Start() {
    if (!isRunning) {
        TimerMgr::defaultUpdateDelegate += TickOf(this);
        isRunning = true;
    }
}

void CommandQueue::Stop() {
    if (isRunning) {
        TimerMgr::defaultUpdateDelegate -= TickOf(this);
        isRunning = false;
    }
}

void CommandQueue::Update() {
    if (!current) {
        isCompleted = true;
        return;
    }
    LinkNode* node = current.get();
    bool more = false;
    {
        // Nodes cleared by the step itself stay alive until it has returned (or thrown).
        struct StepScope {
            CommandQueue& queue;
            explicit StepScope(CommandQueue& q) : queue(q) { queue.stepping_ = true; }
            ~StepScope() {
                queue.stepping_ = false;
                for (auto& head : queue.dropped_) {
                    FreeChain(std::move(head));
                }
                queue.dropped_.clear();
            }
        } scope(*this);
        // If this throws, the code below is skipped and the same command is stepped again in the
        // next tick.
        more = node->command->MoveNext();
    }
    // A node queued after a mid-step Clear was allocated while the old one was still held in
    // dropped_, so the two addresses differ.
    if (current.get() != node) {
        return;  // the step cleared the queue or moved it on itself
    }
    if (!more) {
        DoNext();
    }
}

void CommandQueue::DoNext() {
    if (isCompleted || !current) {
        return;
    }
    std::unique_ptr<LinkNode> successor = std::move(current->nextLevel);
    if (successor) {
        successor->lastLevel = nullptr;
    }
    current->lastLevel = nullptr;
    // The finished command stays in its spare node until Queue overwrites it or the node is freed.
    pool.push_back(std::move(current));
    current = std::move(successor);
}

void CommandQueue::Clear() {
    if (stepping_) {
        dropped_.push_back(std::move(current));
        // The spares are parked too, because a step that called DoNext has put its own running
        // node among them.
        for (auto& node : pool) {
            dropped_.push_back(std::move(node));
        }
    } else {
        FreeChain(std::move(current));
    }
    current.reset();
    last = nullptr;
    pool.clear();
    isCompleted = true;
}

// Iteratively, so a long chain cannot exhaust the stack through nested destructors.
void CommandQueue::FreeChain(std::unique_ptr<LinkNode> head) {
    while (head) {
        std::unique_ptr<LinkNode> next = std::move(head->nextLevel);
        head.reset();
        head = std::move(next);
    }
}

}  // namespace KVRS::Rendering
