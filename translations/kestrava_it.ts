<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Two names of a list, or the list so far and the next name.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>The last two names of a list.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pdf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>one file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Phrase</name>
    <message>
        <source>%1 %2</source>
        <extracomment>Two sentences said one after the other. A language that writes no space between its sentences leaves the space out.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrimaryButton</name>
    <message>
        <source>Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Argument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Engine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TaskOptionsView</name>
    <message>
        <source>Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Combine into one file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
