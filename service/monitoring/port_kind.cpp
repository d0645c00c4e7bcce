// The choice of a port's kind.
#include "service/monitoring/port_kind.h"

const PortKindOps& PortKindOf(const PortContext& context) {
    return context.isLocal != 0 ? kLocalPortOps : kNetworkPortOps;
}
