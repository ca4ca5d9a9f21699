// The global operator new and operator delete, every form of them, on malloc
// and free. The C++ library here is built without exceptions, and there its
// nothrow new calls the throwing one, which aborts when memory runs out: a
// program that asks with new (std::nothrow) and tells the user when it gets
// null would end with "Aborted()" instead. Here the nothrow forms return
// null, as they do on Linux.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// `size` bytes aligned to `alignment`, as the standard's operator new gets
// them: while they cannot be had, the new-handler is called (it may free
// memory, or end the program); with no new-handler, null.
void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;  // every allocation is an object of its own
  for (;;) {
    void* p = nullptr;
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
      p = nullptr;
    }
    if (p != nullptr) return p;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

// The throwing forms would throw std::bad_alloc, which cannot be thrown
// without exceptions; nothing could catch it either, and an uncaught
// exception ends the program through std::terminate, which aborts. So they
// abort.
void* allocate_or_abort(std::size_t size, std::size_t alignment) {
  void* p = allocate(size, alignment);
  if (p == nullptr) std::abort();
  return p;
}

const std::size_t plain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t size) { return allocate_or_abort(size, plain); }
void* operator new[](std::size_t size) { return allocate_or_abort(size, plain); }
void* operator new(std::size_t size, std::align_val_t al) {
  return allocate_or_abort(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return allocate_or_abort(size, static_cast<std::size_t>(al));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, plain);
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(al));
}

// Memory from malloc and from posix_memalign alike goes back with free; the
// size and alignment the other forms are told are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
