#pragma once

// exiv2, which reads and writes the metadata blocks the image library cannot, set up once: its XMP
// toolkit is started with a lock, so pool threads can share it, and its complaints about damaged
// files go to the log (kestrava.codec) as debug lines instead of to standard error.
namespace Exiv2Library {

// Safe to call from any thread and any number of times; the application calls it on the main
// thread at start, with the image library, so no worker is ever the first.
void initialise();

} // namespace Exiv2Library
