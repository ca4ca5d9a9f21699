/* Linked into a person's own program when it is compiled to give its
   steps: the C library's malloc, calloc, realloc and free, wrapped (the
   link's --wrap), so that each block made or freed is told to the worker
   with its address and size, as the suite's step-giving builds tell theirs.
   The worker knows from them where a pointer points (a heap block, a freed
   one) and which blocks are the program's nodes. Telling only reads:
   nothing is called back into the program. Valid as C and as C++. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The numbers the worker reads them by: heapEvent in shared/protocol.js. */
enum { own_heap_allocated = 0, own_heap_released = 1 };

__attribute__((import_module("steps"), import_name("heap")))
void own_tell_heap(int event, void *address, size_t size);

void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);

void *__wrap_malloc(size_t size) {
  void *block = __real_malloc(size);
  if (block != NULL) own_tell_heap(own_heap_allocated, block, size);
  return block;
}

/* (A block made here has COUNT * SIZE bytes: calloc gives none when that
   does not fit in a size_t.) */
void *__wrap_calloc(size_t count, size_t size) {
  void *block = __real_calloc(count, size);
  if (block != NULL) own_tell_heap(own_heap_allocated, block, count * size);
  return block;
}

/* A block moved or resized is the old one freed and a new one made; a
   realloc that fails leaves the old block as it was. */
void *__wrap_realloc(void *block, size_t size) {
  void *moved = __real_realloc(block, size);
  if (moved == NULL && size != 0) return NULL;
  if (block != NULL) own_tell_heap(own_heap_released, block, 0);
  if (moved != NULL) own_tell_heap(own_heap_allocated, moved, size);
  return moved;
}

void __wrap_free(void *block) {
  if (block != NULL) own_tell_heap(own_heap_released, block, 0);
  __real_free(block);
}

#ifdef __cplusplus
}
#endif
