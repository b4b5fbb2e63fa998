// The two alternating send lists of a connection: one collects new frames while the other is
// being sent, so that frames queued during a send leave together in the next gather-send.
// Not locked itself: the connection calls it under its send lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/net/SocketContexts.h"

class SendWindow {
public:
    SendWindow() = default;

    // Binds the context to the collecting list.
    void initBuffer(SendContext& context);
    // Appends one segment covering the whole array to the collecting list.
    void addToBuffer(SendSegment bytes);
    // The collecting list is not empty.
    bool hasDataToSend() const;
    // Hands the collecting list to the context, flips the lists and empties the one that now
    // collects (the list handed over by the previous swap, whose send has completed).
    void swapBuffer(SendContext& context);

private:
    std::array<SendSegmentList, 2> _bufferLists;
    // Index of the list that collects new frames; the other one was last handed to the socket.
    int switcher = 0;
};
