<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>Hauptfenster anzeigen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Medienkonverter</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava Medienkonverter %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>Untertitel können nur zu einem Video hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>Musik kann nur aus einem Video extrahiert werden.</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>Die Videolänge konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>Die Untertiteldatei %1 ist nicht als UTF-8-Text gespeichert.</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>Die Ausgabedatei wurde nicht erstellt.</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>Die Videokonvertierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>Das Foto konnte zum Zuschneiden nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>Die gewünschte Fotogröße wurde nicht erreicht.</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>Dieses Video hat keinen Ton.</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>Der Untertitel konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>Der Videoexport konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>Der Videoexport ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>Eine PDF-Seite konnte nicht vorbereitet werden.</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>Eine PDF-Seite konnte nicht kodiert werden.</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>Fügen Sie zuerst ein Bild hinzu.</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>Das PDF wurde nicht erstellt.</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>Fügen Sie zuerst ein PDF hinzu.</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>Die PDF-Seite konnte nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>Diese PDF-Seite hat keine Größe.</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>Das Foto konnte nicht zugeschnitten werden.</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>Der Bildkodierer konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>Die Bildkodierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>Die Konvertierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 ist passwortgeschützt.</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>%1 kann mit der aktuellen Engine nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>Konvertierung abgebrochen.</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>Es ist keine Konvertierungs-Engine verfügbar.</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>Wählen Sie zuerst einen Ausgabeordner.</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>In den Ausgabeordner kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>Der Name „%1“ würde seinen Ordner verlassen.</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>%1 konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>Der Ton konnte nicht gemessen werden.</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>Dateien hinzufügen: Fotos, Videos, PDFs oder einen Ordner ablegen oder zum Durchsuchen klicken</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Loslassen zum Hinzufügen</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>Fotos, Videos, PDFs oder einen Ordner ablegen</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>oder zum Durchsuchen klicken</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>Behalten · hat %n Kopie</numerusform>
            <numerusform>Behalten · hat %n Kopien</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>einer anderen Datei</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>Kopie von %1 · kommt in den Papierkorb</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>Diese Datei konnte nicht gelesen und daher nicht geprüft werden.</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>Suche nach identischen Dateien … %1 %</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>%n Kopie gefunden · %1. Die älteste Datei bleibt; Kopien kommen in den Papierkorb.</numerusform>
            <numerusform>%n Kopien gefunden · %1. Die älteste Datei bleibt; Kopien kommen in den Papierkorb.</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>Seit der Prüfung geändert, daher behalten.</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>Diese Kopie konnte nicht in den Papierkorb verschoben werden.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>Angehalten. Nichts wurde verschoben.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>Angehalten. %n Kopie in den Papierkorb verschoben, %1 frei geworden.</numerusform>
            <numerusform>Angehalten. %n Kopien in den Papierkorb verschoben, %1 frei geworden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>%n Kopie in den Papierkorb verschoben, %1 frei geworden.</numerusform>
            <numerusform>%n Kopien in den Papierkorb verschoben, %1 frei geworden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Angehalten. %n Kopie in den Papierkorb verschoben.</numerusform>
            <numerusform>Angehalten. %n Kopien in den Papierkorb verschoben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>%n Kopie in den Papierkorb verschoben.</numerusform>
            <numerusform>%n Kopien in den Papierkorb verschoben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n Kopie wurde seit der Prüfung geändert und behalten.</numerusform>
            <numerusform>%n Kopien wurden seit der Prüfung geändert und behalten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n Kopie konnte nicht in den Papierkorb verschoben werden.</numerusform>
            <numerusform>%n Kopien konnten nicht in den Papierkorb verschoben werden.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Two names of a list, or the list so far and the next name.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>The last two names of a list.</extracomment>
        <translation>%1 und %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1, %2 und %n weitere</numerusform>
            <numerusform>%1, %2 und %n weitere</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>Wählen Sie einen Ordner für die konvertierten Dateien.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>Ordner freigeben</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>Wählen Sie einen Ordner, den ein Assistent auf diesem Rechner lesen darf.</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>Untertitel hinzufügen</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>Wählen Sie eine Untertiteldatei.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>Medien hinzufügen</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>Fotos, Videos, PDFs oder Ordner hier ablegen.</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>Fotos, Videos und PDFs</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>Wählen Sie einen Ordner mit Fotos, Videos oder PDFs.</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>Alle Dateien</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n Video</numerusform>
            <numerusform>%n Videos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs</source>
        <translation>
            <numerusform>%n PDF</numerusform>
            <numerusform>%n PDFs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation>
            <numerusform>%n Kopie in den Papierkorb verschieben</numerusform>
            <numerusform>%n Kopien in den Papierkorb verschieben</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>„%1“ rückgängig machen</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>%n Datei speichern</numerusform>
            <numerusform>%n Dateien speichern</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>%1 in %2 konvertieren</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>Ein PDF aus Fotos erstellen</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>PDFs zu einem zusammenfügen</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Größe von %1 verringern</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>%1 zuschneiden</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>%1 umbenennen</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Untertitel zu %1 hinzufügen</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Musik aus %1 extrahieren</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Heute, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Gestern, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Rückgängig gemacht</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>Diese Änderung ist nicht mehr im Verlauf.</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>Diese Änderung betraf Dateien außerhalb der Ordner, die diese Anwendung lesen darf.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>%n Datei aus dem Papierkorb wiederhergestellt.</numerusform>
            <numerusform>%n Dateien aus dem Papierkorb wiederhergestellt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>Ihr Name war vergeben, daher kam sie als %1 zurück.</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>Ihre Namen waren vergeben, daher kamen sie als %1 zurück.</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>%n fehlender Ordner wurde neu angelegt.</numerusform>
            <numerusform>%n fehlende Ordner wurden neu angelegt.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 ist nicht mehr im Papierkorb.</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 sind nicht mehr im Papierkorb.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>%n Datei in den Papierkorb verschoben.</numerusform>
            <numerusform>%n Dateien in den Papierkorb verschoben.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 wurde seit dem Speichern geändert und daher behalten.</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 wurden seit dem Speichern geändert und daher behalten.</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 ist nicht mehr dort, wo es gespeichert wurde.</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 sind nicht mehr dort, wo sie gespeichert wurden.</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>Die Änderung an %1 konnte nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>Die Änderungen an %1 konnten nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>Nichts wurde rückgängig gemacht.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Es gibt nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>Auf diesem Laufwerk kann kein Papierkorb verwendet werden.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>%n ähnliches Foto in den Papierkorb verschieben</numerusform>
            <numerusform>%n ähnliche Fotos in den Papierkorb verschieben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>Was diese Anwendung in Ihren Ordnern gespeichert oder verschoben hat. Rückgängig legt gespeicherte Dateien in den Papierkorb und holt verschobene Dateien zurück.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>„%1“ rückgängig machen</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>Noch wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDFs</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>Fotos konvertieren</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>Videos konvertieren</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>PDFs konvertieren</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Musik extrahieren</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>Fotos verkleinern</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>Videos verkleinern</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>Fotos zuschneiden</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>Fotos umbenennen</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>Videos umbenennen</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>Doppelte Fotos finden</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>Doppelte Videos finden</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>Doppelte PDFs finden</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Ähnliche Fotos finden</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Medienkonverter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>Hauptfenster anzeigen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>Zum Zusammenfügen brauchen Sie mindestens zwei Dateien.</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>Warten Sie, bis die laufende Konvertierung fertig ist.</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>Geben Sie eine Zahl für die Zielgröße ein oder schalten Sie die Zielgröße aus.</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>Geben Sie eine Zahl für die Zielgröße ein.</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>Legen Sie den Untertitel auf einem Video ab.</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>Wählen Sie zuerst einen Ausgabedateityp.</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>Geben Sie einen Basisnamen ein.</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>Fügen Sie zuerst einen Untertitel zu einem Video hinzu.</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>Diese Datei ist kein Untertitel.</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>Wählen Sie einen Ausgabeordner, in dem gespeichert werden kann. Der Schreibtisch braucht diese Berechtigung.</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>Ein Untertitel pro Video. Verwendet wurde %1.</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>Die Suche nach Duplikaten läuft noch.</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>Keine Duplikate gefunden.</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>Konvertierung angehalten.</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>%n nicht unterstützte Datei ignoriert</numerusform>
            <numerusform>%n nicht unterstützte Dateien ignoriert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>%n Foto übersprungen – nur ein Typ auf einmal</numerusform>
            <numerusform>%n Fotos übersprungen – nur ein Typ auf einmal</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>%n Video übersprungen – nur ein Typ auf einmal</numerusform>
            <numerusform>%n Videos übersprungen – nur ein Typ auf einmal</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>%n PDF übersprungen – nur ein Typ auf einmal</numerusform>
            <numerusform>%n PDFs übersprungen – nur ein Typ auf einmal</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>%1 übersprungen – bitte umbenennen: Der Name ist kein UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>%n Datei übersprungen – bitte umbenennen: Der Name ist kein UTF-8</numerusform>
            <numerusform>%n Dateien übersprungen – bitte umbenennen: Die Namen sind kein UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>Angehalten. 1 PDF gespeichert.</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>1 PDF in %1 gespeichert.</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>1 PDF neben den Originalen gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>Angehalten. %n Bild gespeichert.</numerusform>
            <numerusform>Angehalten. %n Bilder gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n Bild in %1 gespeichert.</numerusform>
            <numerusform>%n Bilder in %1 gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>%n Bild neben den Originalen gespeichert.</numerusform>
            <numerusform>%n Bilder neben den Originalen gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>Angehalten. %n MP3 gespeichert.</numerusform>
            <numerusform>Angehalten. %n MP3s gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n MP3 in %1 gespeichert.</numerusform>
            <numerusform>%n MP3s in %1 gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>%n MP3 neben den Originalen gespeichert.</numerusform>
            <numerusform>%n MP3s neben den Originalen gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>Angehalten. %n Datei gespeichert.</numerusform>
            <numerusform>Angehalten. %n Dateien gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n Datei in %1 gespeichert.</numerusform>
            <numerusform>%n Dateien in %1 gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>%n Datei neben den Originalen gespeichert.</numerusform>
            <numerusform>%n Dateien neben den Originalen gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>%n Datei übersprungen – kein Untertitel hinzugefügt.</numerusform>
            <numerusform>%n Dateien übersprungen – kein Untertitel hinzugefügt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>%n Datei übersprungen – bereits kleiner als das Ziel.</numerusform>
            <numerusform>%n Dateien übersprungen – bereits kleiner als das Ziel.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>%n Datei übersprungen – ihre Ausgabe ist schon da.</numerusform>
            <numerusform>%n Dateien übersprungen – ihre Ausgaben sind schon da.</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>Die Suche nach ähnlichen Fotos läuft noch.</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>Keine ähnlichen Fotos gefunden.</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>Keine Fotos sind für den Papierkorb markiert.</translation>
    </message>
</context>
<context>
    <name>Phrase</name>
    <message>
        <source>%1 %2</source>
        <extracomment>Two sentences said one after the other. A language that writes no space between its sentences leaves the space out.</extracomment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>PrimaryButton</name>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extrahieren</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>Kopien entfernen</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>Kopien in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>Ähnliche entfernen</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>Markierte Fotos in den Papierkorb verschieben</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>Wird konvertiert …</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>PDF wird erstellt …</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>PDFs werden zusammengefügt …</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>Wird umbenannt …</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>Kopien werden in den Papierkorb verschoben …</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>Dateien werden gelesen …</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Wird abgeschlossen …</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>Ähnliche Fotos werden in den Papierkorb verschoben …</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 und %n weitere</numerusform>
            <numerusform>%1 und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>doppelt</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>Voraussichtlich %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>Bleibt %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>Untertitel ersetzen …</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>Untertitel hinzufügen …</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>Untertitel entfernen</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>Ausgabe anzeigen</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>Original anzeigen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>Der ursprüngliche Dateityp konnte nicht beibehalten werden.</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>Bereits kleiner als das Ziel.</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>Kein Untertitel hinzugefügt.</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>Diese Datei konnte nicht konvertiert werden.</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>Die Ausgabe ist schon da.</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>Verlauf …</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Dateien hinzufügen …</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Ordner hinzufügen …</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Klicken Sie auf Copy setup.</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>Öffnen Sie in Cursor Settings, dann MCP, dann New MCP Server.</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>In mcp.json einfügen. Wenn dort schon andere Server stehen, fügen Sie den Eintrag kestrava-media-converter innerhalb von mcpServers hinzu.</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>Speichern. Schalten Sie kestrava-media-converter ein.</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>Öffnen Sie in Claude Settings, dann Developer, dann Edit config.</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>In diese Datei einfügen. Wenn dort schon andere Server stehen, fügen Sie den Eintrag kestrava-media-converter innerhalb von mcpServers hinzu.</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>Speichern, Claude beenden und wieder öffnen.</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Wählen Sie Add a custom MCP.</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Setzen Sie Type auf Command. Remote HTTPS läuft über die Server von Grok und erreicht diese Anwendung nicht.</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>Nennen Sie ihn kestrava-media-converter. Fügen Sie den Befehl unten ein und ergänzen Sie das Argument --mcp.</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>Speichern. Alle, die diesen Bot nutzen, teilen diese Einrichtung. Der Befehl funktioniert auf diesem Rechner.</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>Einen Assistenten verbinden</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor, Claude und Grok Bot können sich auf diesem Rechner mit dieser Anwendung verbinden. Lassen Sie den Schalter an, die Anwendung geöffnet und geben Sie einen Ordner frei, bevor ein Assistent Dateien hinzufügt.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Befehl</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>Argument</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>Befehl kopieren</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>Einem Assistenten erlauben, diese Anwendung zu steuern</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>Nur auf diesem Rechner. Medien werden nicht hochgeladen.</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>Einrichtung kopieren</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL kopieren</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>Verbindung zurücksetzen</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>Ordner, die ein Assistent lesen darf</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>Ordner freigeben …</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>Geben Sie einen Ordner frei, bevor ein Assistent Dateien hinzufügen kann.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>An · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>Derselbe Ordner wie das Original</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>Nötig, damit konvertierte Dateien außerhalb der Sandbox gespeichert werden können</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>Konvertierte Dateien bleiben neben der Quelle</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Nativ unter Linux</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>Bildverarbeitung des Systems für Fotos</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>FFmpeg wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Ändern …</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>Ordner nach dem Konvertieren öffnen</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Engine</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>KI-Verbindung</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>behalten</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>gleiches Foto</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>skaliert</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>anderes Format</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>gedreht</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>gespiegelt</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>beschnitten</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>bearbeitet</translation>
    </message>
    <message>
        <source>series</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>Ähnliche Fotos</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 bleibt</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>1 Foto markiert</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>%n Foto markiert</numerusform>
            <numerusform>%n Fotos markiert</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>Kein Aufnahmedatum</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papierkorb</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>%1 in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>%1 behalten</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>Nicht ähnlich</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 ist nicht ähnlich</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>Bleibt</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>Untertitel ersetzen</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Untertitel hinzufügen</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>Loslassen zum Ersetzen</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Loslassen zum Hinzufügen</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>Untertitel entfernen</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>Zielgröße</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>Fügt alle PDFs in der gezeigten Reihenfolge zu einer Datei zusammen.</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>Speichert den Ton jedes Videos als MP3.</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>Legen Sie einen Untertitel auf + ab oder klicken Sie auf +, um zu suchen.</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 behält weder Datum noch Kamera noch Stichwörter.</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>Bilder zu PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>PDFs zusammenfügen</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Musik extrahieren</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Untertitel hinzufügen</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>Dateigröße verringern</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>Duplikate finden</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Ähnliche Fotos finden</translation>
    </message>
</context>
<context>
    <name>TaskOptionsView</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Combine into one file</source>
        <translation>Zu einer Datei zusammenfügen</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>Zielgröße</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>Zielgröße</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>Ort entfernen</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>Lässt weg, wo die Fotos oder Videos aufgenommen wurden.</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>Basisname</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
</context>
</TS>
