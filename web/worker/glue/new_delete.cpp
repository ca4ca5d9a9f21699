// The global operator new and operator delete, every form of them, on malloc
// and free. The C++ library here is built without exceptions, and there its
// nothrow new calls the throwing one, which aborts when memory runs out: a
// program that asks with new (std::nothrow) and tells the user when it gets
// null would end with "Aborted()" instead. Here the nothrow forms return
// null, as they do on Linux.
//
// Each block made or freed here is also told to the page, with its address
// and size, when the page listens (Module.onBlock): so that it can draw a
// program's chains of nodes from its memory as it runs. The end of the
// program (once main has returned or exit was called, before the files are
// closed) is told the same way. Telling only reads: the page looks at the
// memory, and never calls into the program.
#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The numbers the worker reads them by: blockEvent in web/shared/protocol.js.
enum block_event { made = 0, freed = 1, program_end = 2 };

}  // namespace

EM_JS(void, tell_block, (int event, void* address, std::size_t size), {
  if (Module['onBlock']) Module['onBlock'](event, address >>> 0, size >>> 0);
});

namespace {

const bool end_told = [] {
  std::atexit([] { tell_block(program_end, nullptr, 0); });
  return true;
}();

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
    if (p != nullptr) {
      tell_block(made, p, size);
      return p;
    }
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
// size and alignment the other forms are told are not needed. The block is
// told freed before free takes it back, while it still holds what the
// program left in it.
namespace {

void release(void* p) {
  if (p == nullptr) return;
  tell_block(freed, p, 0);
  std::free(p);
}

}  // namespace

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
