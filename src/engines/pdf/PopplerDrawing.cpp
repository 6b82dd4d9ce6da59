#include "PopplerDrawing.h"

#include <atomic>
#include <mutex>
#include <poppler-qt6.h>

namespace PopplerDrawing {

namespace {

std::atomic<bool> g_stateBuilt = false;
std::mutex g_firstDrawing;

} // namespace

QImage draw(const Poppler::Page &page, double dotsPerInch, int width, int height)
{
    if (!g_stateBuilt.load(std::memory_order_acquire)) {
        const std::lock_guard guard(g_firstDrawing);
        if (!g_stateBuilt.load(std::memory_order_relaxed)) {
            QImage drawn = page.renderToImage(dotsPerInch, dotsPerInch, 0, 0, width, height);
            // A drawing that failed may have stopped before the state was built; the next one
            // still goes alone.
            if (!drawn.isNull()) {
                g_stateBuilt.store(true, std::memory_order_release);
            }
            return drawn;
        }
    }
    return page.renderToImage(dotsPerInch, dotsPerInch, 0, 0, width, height);
}

} // namespace PopplerDrawing
