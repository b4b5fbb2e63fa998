// The send lists' swap.
#include "host/net/SendWindow.h"

void SendWindow::initBuffer(SendContext& context) {
    context.bufferList = &_bufferLists[switcher];
}

void SendWindow::addToBuffer(SendSegment bytes) {
    _bufferLists[switcher].push_back(std::move(bytes));
}

bool SendWindow::hasDataToSend() const {
    return !_bufferLists[switcher].empty();
}

void SendWindow::swapBuffer(SendContext& context) {
    context.bufferList = &_bufferLists[switcher];
    switcher = 1 - switcher;
    // With switcher 0, list 0 goes to the context and list 1 is emptied, so a swap before list 1's
    // send has completed would pull its segments away.
    _bufferLists[switcher].clear();
}
