#pragma once
// The kept-block cache behind PixelVector's allocator (core/pixels.cpp).

namespace swivex::detail {

// Gives every kept block back to the system.
void ReleaseKeptPixelMemory() noexcept;

} // namespace swivex::detail
