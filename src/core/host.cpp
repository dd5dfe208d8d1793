/*
 * Holds the installed Host, falling back to a static do-nothing one.
 */
#include "core/host.h"

namespace roz {

namespace {
Host g_nullHost;
Host* g_host = &g_nullHost;
}  // namespace

Host& TheHost() { return *g_host; }
void SetHost(Host* host) { g_host = host ? host : &g_nullHost; }

}  // namespace roz
