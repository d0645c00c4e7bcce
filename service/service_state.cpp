// The service instance.
#include "service/service_state.h"

ServiceState& Service() {
    static ServiceState state{};
    return state;
}
