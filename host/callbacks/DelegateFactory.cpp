// Registration: the four passes over the callback type list, each visiting rows 1 to 155 in
// order (part by part).
#include "host/callbacks/DelegateFactory.h"

#include "host/callbacks/DelegateFactoryParts.h"

namespace delegate_parts {

size_t& CallablesWritten() {
    static size_t written = 0;
    return written;
}

}  // namespace delegate_parts

void DelegateFactory::Init() {
    DelegateFactoryBase::Init();
    Register();
    ConnectRuntime();
}

void DelegateFactory::Register() {
    static DelegateFactory instance;
    factory = &instance;
    delegate_parts::CallablesWritten() = 0;
    for (int pass = 1; pass <= 4; ++pass) {
        delegate_parts::RunPassA(pass);
        delegate_parts::RunPassB(pass);
        delegate_parts::RunPassC(pass);
        delegate_parts::RunPassD(pass);
    }
}

size_t DelegateFactory::registeredCallables() {
    return delegate_parts::CallablesWritten();
}
