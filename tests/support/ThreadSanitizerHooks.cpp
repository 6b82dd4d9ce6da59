// Linked into the test executables of the ThreadSanitizer build only.
//
// Qt is not built with the sanitizer, so the hand-overs it makes inside its own library are
// invisible to it: a task queued on a QThreadPool, and a queued call posted to another thread's
// event loop, pass under a QMutex whose locking the sanitizer never sees. Everything the starter
// or the poster did before would then look unsynchronised with the task or the call. The
// functions below take the place of Qt's entry points that our code calls, and mark exactly
// those hand-overs (a release where the work is handed over, an acquire where it starts), then
// call Qt's own. They mark nothing Qt does not really guarantee, so every race between the two
// sides outside the hand-over is still reported.

#include <QFutureInterfaceBase>
#include <QMetaObject>
#include <QMutex>
#include <QRunnable>
#include <QThreadPool>
#include <cstdarg>
#include <dlfcn.h>
#include <functional>
#include <sys/types.h>
#include <vips/vips.h>

extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);

namespace {

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Clone = int (*)(int (*)(void *), void *, int, void *, ...);

Clone libcClone()
{
    void *libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return libc ? reinterpret_cast<Clone>(dlsym(libc, "clone")) : nullptr;
}

// The state that every copy of one future shares, which Qt's own locks and counts guard.
void *sharedState(const QFutureInterfaceBase *future)
{
    static_assert(sizeof(QFutureInterfaceBase) == 2 * sizeof(void *),
                  "a vtable pointer and the shared state");
    return reinterpret_cast<void *const *>(future)[1];
}

// A pool task wrapped so that it starts after everything its starter did before starting it, and
// so that waiting for the pool to be done comes after it.
class HandedOverTask : public QRunnable
{
public:
    HandedOverTask(QRunnable *task, QThreadPool *pool)
        : m_task(task)
        , m_pool(pool)
    {
        setAutoDelete(true);
        __tsan_release(this);
    }

    void run() override
    {
        __tsan_acquire(this);
        // Read first: a task that deletes itself may not be touched after it ran.
        const bool deleteTask = m_task->autoDelete();
        m_task->run();
        if (deleteTask) {
            delete m_task;
        }
        __tsan_release(m_pool);
    }

private:
    QRunnable *m_task;
    QThreadPool *m_pool;
};

// A queued call wrapped so that it runs after everything its poster did before posting it.
class HandedOverCall : public QtPrivate::QSlotObjectBase
{
public:
    explicit HandedOverCall(QtPrivate::QSlotObjectBase *call)
        : QSlotObjectBase(&impl)
        , m_call(call)
    {
        __tsan_release(this);
    }

private:
    static void impl(int which, QSlotObjectBase *base, QObject *receiver, void **arguments, bool *result)
    {
        auto *self = static_cast<HandedOverCall *>(base);
        switch (which) {
        case Destroy:
            // The last of the poster and the event lets go of the call, under a reference count
            // inside Qt: the call, wherever it ran, is over by then.
            __tsan_acquire(self);
            self->m_call->destroyIfLastRef();
            delete self;
            break;
        case Call:
            __tsan_acquire(self);
            self->m_call->call(receiver, arguments);
            __tsan_release(self);
            break;
        case Compare:
            *result = self->m_call->compare(arguments);
            break;
        }
    }

    QtPrivate::QSlotObjectBase *m_call;
};

// One run of libvips's worker pool, whose workers take their work from the calling thread under
// GLib's locks. Everything the caller did before starting the pool comes before each piece of
// work (`begin`); each piece of work comes before the caller's return (`end`). Pieces of work on
// different workers are not ordered with each other, so a race between two of them is still seen.
struct VipsPoolRun
{
    VipsThreadStartFn start;
    VipsThreadpoolAllocateFn allocate;
    VipsThreadpoolWorkFn work;
    VipsThreadpoolProgressFn progress;
    void *a;
    char begin;
    char end;
};

class VipsPoolPiece
{
public:
    explicit VipsPoolPiece(void *run)
        : m_run(static_cast<VipsPoolRun *>(run))
    {
        __tsan_acquire(&m_run->begin);
    }
    ~VipsPoolPiece() { __tsan_release(&m_run->end); }
    VipsPoolRun *operator->() const { return m_run; }

private:
    VipsPoolRun *m_run;
};

VipsThreadState *startPiece(VipsImage *image, void *run)
{
    const VipsPoolPiece piece(run);
    return piece->start(image, piece->a);
}

int allocatePiece(VipsThreadState *state, void *run, gboolean *stop)
{
    const VipsPoolPiece piece(run);
    return piece->allocate(state, piece->a, stop);
}

int workPiece(VipsThreadState *state, void *run)
{
    const VipsPoolPiece piece(run);
    return piece->work(state, piece->a);
}

int progressPiece(void *run)
{
    const VipsPoolPiece piece(run);
    return piece->progress(piece->a);
}

} // namespace

// libvips starts its worker pool here, from its own sinks as well as from ours: it calls its own
// exported functions through the dynamic linker, so this definition takes the place of its own.
extern "C" int vips_threadpool_run(VipsImage *image, VipsThreadStartFn start,
                                   VipsThreadpoolAllocateFn allocate, VipsThreadpoolWorkFn work,
                                   VipsThreadpoolProgressFn progress, void *a)
{
    using Run = int (*)(VipsImage *, VipsThreadStartFn, VipsThreadpoolAllocateFn, VipsThreadpoolWorkFn,
                        VipsThreadpoolProgressFn, void *);
    static const Run real = next<Run>("vips_threadpool_run");
    VipsPoolRun run{start, allocate, work, progress, a, 0, 0};
    __tsan_release(&run.begin);
    const int result = real(image, start ? startPiece : nullptr, allocate ? allocatePiece : nullptr,
                            work ? workPiece : nullptr, progress ? progressPiece : nullptr, &run);
    __tsan_acquire(&run.end);
    return result;
}

// QProcess, which the tests use to make their fixtures and to run the strict readers, starts a
// program with clone(CLONE_VM | CLONE_VFORK). The sanitizer's clone interceptor treats that child
// as a fork, but the child shares the parent's memory and thread-local storage, so the parent's
// calling thread is left ignoring every access from then on and the next thread the process
// starts ends it ("starting new threads after multi-threaded fork"). This definition takes the
// place of the C library's for every library of the process and calls the C library's own, so
// the child of a vfork-like clone runs just as it does without the sanitizer. The optional parent
// id, thread storage and child id are passed on as given; the C library reads them only when
// `flags` asks for them.
extern "C" __attribute__((no_sanitize("thread"))) int clone(int (*fn)(void *), void *stack, int flags,
                                                            void *arg, ...)
{
    static const Clone real = libcClone();
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    return real(fn, stack, flags, arg, parentTid, tls, childTid);
}

// QtConcurrent::run starts its tasks here.
void QThreadPool::start(QRunnable *runnable, int priority)
{
    using Start = void (*)(QThreadPool *, QRunnable *, int);
    static const Start real = next<Start>("_ZN11QThreadPool5startEP9QRunnablei");
    real(this, runnable ? new HandedOverTask(runnable, this) : nullptr, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (functionToRun) {
        start(QRunnable::create(std::move(functionToRun)), priority);
    }
}

// QMetaObject::invokeMethod with a function posts it here.
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    using Invoke = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
    static const Invoke real = next<Invoke>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    return real(object, slot ? new HandedOverCall(slot) : nullptr, type, ret);
}

bool QThreadPool::waitForDone(int msecs)
{
    using Wait = bool (*)(QThreadPool *, int);
    static const Wait real = next<Wait>("_ZN11QThreadPool11waitForDoneEi");
    const bool done = real(this, msecs);
    __tsan_acquire(this);
    return done;
}

// QMutex takes its uncontended path inline, as atomics the sanitizer sees; a contended lock or
// unlock goes through these, where Qt waits on a futex.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    using Lock = void (*)(QBasicMutex *);
    static const Lock real = next<Lock>("_ZN11QBasicMutex12lockInternalEv");
    real(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    using Lock = bool (*)(QBasicMutex *, int);
    static const Lock real = next<Lock>("_ZN11QBasicMutex12lockInternalEi");
    const bool locked = real(this, timeout);
    if (locked) {
        __tsan_acquire(this);
    }
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    using Unlock = void (*)(QBasicMutex *);
    static const Unlock real = next<Unlock>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(this);
    real(this);
}

// The results of a future are freed by the last copy to let go, on whichever thread that is: its
// count is an atomic inside Qt.
bool QFutureInterfaceBase::derefT() const noexcept
{
    using Deref = bool (*)(const QFutureInterfaceBase *);
    static const Deref real = next<Deref>("_ZNK20QFutureInterfaceBase6derefTEv");
    void *state = sharedState(this);
    __tsan_release(state);
    const bool referenced = real(this);
    if (!referenced) {
        __tsan_acquire(state);
    }
    return referenced;
}

// A future without a result is finished and waited for under Qt's locks alone.
void QFutureInterfaceBase::reportFinished()
{
    using Report = void (*)(QFutureInterfaceBase *);
    static const Report real = next<Report>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(sharedState(this));
    real(this);
}

void QFutureInterfaceBase::waitForFinished()
{
    using Wait = void (*)(QFutureInterfaceBase *);
    static const Wait real = next<Wait>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    real(this);
    __tsan_acquire(sharedState(this));
}

// libvips's semaphores hand work and buffers between its threads (the write-behind thread of a
// saver, the worker pool's ticks) under a GLib mutex and condition the sanitizer cannot see. An
// up comes before the downs it lets through.
extern "C" int vips_semaphore_up(VipsSemaphore *semaphore)
{
    using Up = int (*)(VipsSemaphore *);
    static const Up real = next<Up>("vips_semaphore_up");
    __tsan_release(semaphore);
    return real(semaphore);
}

extern "C" int vips_semaphore_upn(VipsSemaphore *semaphore, int n)
{
    using Up = int (*)(VipsSemaphore *, int);
    static const Up real = next<Up>("vips_semaphore_upn");
    __tsan_release(semaphore);
    return real(semaphore, n);
}

extern "C" int vips_semaphore_down(VipsSemaphore *semaphore)
{
    using Down = int (*)(VipsSemaphore *);
    static const Down real = next<Down>("vips_semaphore_down");
    const int value = real(semaphore);
    __tsan_acquire(semaphore);
    return value;
}

extern "C" int vips_semaphore_downn(VipsSemaphore *semaphore, int n)
{
    using Down = int (*)(VipsSemaphore *, int);
    static const Down real = next<Down>("vips_semaphore_downn");
    const int value = real(semaphore, n);
    __tsan_acquire(semaphore);
    return value;
}

extern "C" int vips_semaphore_down_timeout(VipsSemaphore *semaphore, gint64 timeout)
{
    using Down = int (*)(VipsSemaphore *, gint64);
    static const Down real = next<Down>("vips_semaphore_down_timeout");
    const int value = real(semaphore, timeout);
    // A wait that timed out took nothing over.
    if (value >= 0) {
        __tsan_acquire(semaphore);
    }
    return value;
}
