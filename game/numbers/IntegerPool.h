#pragma once
// Storage for the GMP form of BigDecimal.
//
// A few released integer buffers are kept per thread and handed to the next result, so a chain
// of operations on long mantissas does not go to the allocator for every value. GMP allocates
// through functions of ours that raise std::bad_alloc when memory runs out, where GMP's own
// would end the process.
#include <gmp.h>

namespace Modules::Patterns::IntegerPool {

// Initialises z, reusing a released buffer of this thread when one is kept.
void Acquire(mpz_ptr z);
// Clears z, keeping its buffer for the next Acquire when it is small enough and there is room.
void Release(mpz_ptr z) noexcept;

}  // namespace Modules::Patterns::IntegerPool
