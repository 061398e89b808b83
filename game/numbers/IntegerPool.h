#pragma once
// Storage for the GMP form of BigDecimal.
//
// A few released integer buffers are kept per thread and handed to the next result, so a chain
// of operations on long mantissas does not go to the allocator for every value. GMP allocates
// through functions of ours that raise std::bad_alloc when memory runs out, where GMP's own
// would end the process.
#include <gmp.h>

namespace Modules::Patterns::IntegerPool {

// Copies a GMP integer header field by field. GMP writes the size as a 4-byte store; a copy of
// the header as wider words would wait for that store to retire instead of forwarding it. The
// empty asm keeps the compiler from merging the two 4-byte copies back into one.
inline void MoveHeader(mpz_ptr to, mpz_srcptr from) {
    to->_mp_alloc = from->_mp_alloc;
    asm volatile("" : : : "memory");
    to->_mp_size = from->_mp_size;
    to->_mp_d = from->_mp_d;
}

// Initialises z, reusing a released buffer of this thread when one is kept.
void Acquire(mpz_ptr z);
// Clears z, keeping its buffer for the next Acquire when it is small enough and there is room.
void Release(mpz_ptr z) noexcept;

}  // namespace Modules::Patterns::IntegerPool
