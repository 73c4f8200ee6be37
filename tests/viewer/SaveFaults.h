// Faults in the system calls that saving makes. The test program is linked
// with --wrap=rename, --wrap=fsync and --wrap=fchmod, so those calls of the code under test
// come here first, and one of them can be made to fail, once, with a chosen
// error, as a failing disk or file system would.
#pragma once

namespace savefaults {

enum class Call { Rename, Fsync, Fchmod };

// The next call of that kind fails with error; later ones work again.
void FailNext(Call call, int error);

// Whether a fault set with FailNext is still waiting for its call.
bool Pending();

} // namespace savefaults
