// LoadAddress: the selected family's address class picks its loader.

#include "engine/address_loader.h"

#include "engine/address_classes.h"
#include "engine/bus_table.h"
#include "engine/command_frame.h"

namespace engine {

void ProgressStep(Session& session) {
    ShowProgress(session);
    session.window().processMessages();
}

void LoadAddress(Session& session) {
    // The address in work, for a stop to say how far the command got (the counters are back at
    // the window's start once an algorithm has ended).
    session.engine.AddressInWork = session.image.CurrentAddress;
    const BusRow* row = FindBusRow(session.device.FamilyCode);
    if (!row) return;
    const auto a = static_cast<uint32_t>(session.image.CurrentAddress);
    switch (row->addressClass) {
        case AddressClass::J:
            address::LoadJ(session, a);
            break;
        case AddressClass::K:
            address::LoadK(session, a);
            break;
        case AddressClass::B:
            address::LoadB(session, a);
            break;
        case AddressClass::C:
            address::LoadC(session, a);
            break;
        case AddressClass::D:
            address::LoadD(session, a);
            break;
        case AddressClass::E:
            address::LoadE(session, a);
            break;
        case AddressClass::F:
            address::LoadF(session, a);
            break;
        case AddressClass::G:
            address::LoadG(session, a);
            break;
        case AddressClass::M:
            address::LoadM(session, a);
            break;
        case AddressClass::T:
            address::LoadT(session, a);
            break;
        case AddressClass::W:
            address::LoadW(session, a);
            break;
        case AddressClass::X:
            address::LoadX(session, a);
            break;
    }
}

}  // namespace engine
