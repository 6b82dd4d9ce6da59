<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>Mostra la finestra principale</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Convertitore multimediale</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava Convertitore multimediale %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Svuota</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>Che cosa vuoi fare?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>I sottotitoli si possono aggiungere solo a un video.</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>La musica si può estrarre solo da un video.</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>Impossibile leggere la durata del video.</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>Il file dei sottotitoli %1 non è salvato come testo UTF-8.</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>Il file di uscita non è stato creato.</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>Conversione del video non riuscita.</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>Impossibile leggere la foto per ritagliarla.</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>Impossibile raggiungere la dimensione della foto richiesta.</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>Questo video non ha audio.</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>Impossibile aggiungere il sottotitolo.</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>Impossibile avviare l&apos;esportazione del video.</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>Esportazione del video non riuscita.</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>Impossibile preparare una pagina PDF.</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>Impossibile codificare una pagina PDF.</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>Aggiungi prima un&apos;immagine.</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>Il PDF non è stato creato.</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>Aggiungi prima un PDF.</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>Impossibile disegnare la pagina PDF.</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>Questa pagina PDF non ha dimensioni.</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>Impossibile ritagliare la foto.</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>Impossibile creare il codificatore di immagini.</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>Codifica dell&apos;immagine non riuscita.</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>Conversione non riuscita.</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 è protetto da password.</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>Impossibile scrivere %1 con il motore attuale.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>Impossibile leggere %1.</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>Conversione annullata.</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>Nessun motore di conversione disponibile.</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>Scegli prima una cartella di destinazione.</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>La cartella di destinazione non è scrivibile.</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>Il nome «%1» uscirebbe dalla sua cartella.</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>Impossibile salvare %1.</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>Impossibile misurare l&apos;audio.</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>Nessuno</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>Aggiungi file: trascina foto, video, PDF o una cartella, oppure fai clic per sfogliare</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Rilascia per aggiungere</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>Trascina qui foto, video, PDF o una cartella</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>oppure fai clic per sfogliare</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>Tenuto · ha %n copia</numerusform>
            <numerusform>Tenuto · ha %n copie</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>un altro file</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>Copia di %1 · va nel cestino</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>Impossibile leggere questo file, quindi non è stato controllato.</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>Ricerca di file identici… %1%</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>%n copia trovata · %1. Il più vecchio resta; le copie vanno nel cestino.</numerusform>
            <numerusform>%n copie trovate · %1. Il più vecchio resta; le copie vanno nel cestino.</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>Modificato dopo il controllo, quindi è stato tenuto.</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>Impossibile spostare questa copia nel cestino.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>Interrotto. Non è stato spostato nulla.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>Interrotto. %n copia spostata nel cestino, liberati %1.</numerusform>
            <numerusform>Interrotto. %n copie spostate nel cestino, liberati %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>%n copia spostata nel cestino, liberati %1.</numerusform>
            <numerusform>%n copie spostate nel cestino, liberati %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Interrotto. %n copia spostata nel cestino.</numerusform>
            <numerusform>Interrotto. %n copie spostate nel cestino.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>%n copia spostata nel cestino.</numerusform>
            <numerusform>%n copie spostate nel cestino.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n copia è cambiata dopo il controllo ed è stata tenuta.</numerusform>
            <numerusform>%n copie sono cambiate dopo il controllo e sono state tenute.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n copia non è stata spostata nel cestino.</numerusform>
            <numerusform>%n copie non sono state spostate nel cestino.</numerusform>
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
        <translation>%1 e %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1, %2 e %n altro</numerusform>
            <numerusform>%1, %2 e altri %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>Cartella di destinazione</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>Scegli una cartella per i file convertiti.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Scegli</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>Consenti cartella</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>Scegli una cartella che un assistente su questo computer può leggere.</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Consenti</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>Aggiungi sottotitolo</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>Scegli un file di sottotitoli.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>Aggiungi contenuti</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>Trascina qui foto, video, PDF o cartelle.</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>Foto, video e PDF</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Aggiungi cartella</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>Scegli una cartella di foto, video o PDF.</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>Tutti i file</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n foto</numerusform>
            <numerusform>%n foto</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n video</numerusform>
            <numerusform>%n video</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs</source>
        <translation>
            <numerusform>%n PDF</numerusform>
            <numerusform>%n PDF</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation>
            <numerusform>Sposta %n copia nel cestino</numerusform>
            <numerusform>Sposta %n copie nel cestino</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>Annulla «%1»</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>Salva %n file</numerusform>
            <numerusform>Salva %n file</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>Converti %1 in %2</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>Crea un PDF dalle foto</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>Unisci i PDF in uno</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Riduci le dimensioni di %1</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Ritaglia %1</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Rinomina %1</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Aggiungi sottotitoli a %1</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Estrai la musica da %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Oggi, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Ieri, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n file</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>In corso</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Annullato</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>Quella modifica non è più nella cronologia.</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>Quella modifica riguardava file fuori dalle cartelle che questa applicazione può leggere.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>%n file ripristinato dal cestino.</numerusform>
            <numerusform>%n file ripristinati dal cestino.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>Il suo nome era già usato, quindi è tornato come %1.</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>I loro nomi erano già usati, quindi sono tornati come %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>%n cartella mancante è stata ricreata.</numerusform>
            <numerusform>%n cartelle mancanti sono state ricreate.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 non è più nel cestino.</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 non sono più nel cestino.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>%n file spostato nel cestino.</numerusform>
            <numerusform>%n file spostati nel cestino.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 è cambiato dopo il salvataggio, quindi è stato tenuto.</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 sono cambiati dopo il salvataggio, quindi sono stati tenuti.</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 non è più dove era stato salvato.</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 non sono più dove erano stati salvati.</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>Impossibile annullare la modifica a %1.</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>Impossibile annullare le modifiche a %1.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>Non è stato annullato nulla.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Non c&apos;è nulla da annullare.</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>Su questa unità non si può usare nessun cestino.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>Sposta %n foto simile nel cestino</numerusform>
            <numerusform>Sposta %n foto simili nel cestino</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>Cronologia</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>Ciò che questa applicazione ha salvato o spostato nelle tue cartelle. Annulla mette nel cestino i file salvati e riporta indietro quelli spostati.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>Annulla «%1»</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>Non è ancora stato modificato nulla.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>Converti foto</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>Converti video</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>Converti PDF</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>un file</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Estrai musica</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>Riduci foto</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>Riduci video</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>Ritaglia foto</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>Rinomina foto</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>Rinomina video</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>Trova foto duplicate</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>Trova video duplicati</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>Trova PDF duplicati</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Trova foto simili</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Convertitore multimediale</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>Mostra la finestra principale</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>F&amp;inestra</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>Servono almeno due file da unire.</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>Attendi la fine della conversione in corso.</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>Imposta un numero per la dimensione obiettivo, o disattiva Dimensione obiettivo.</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>Imposta un numero per la dimensione obiettivo.</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>Trascina il sottotitolo su un video.</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>Scegli prima un tipo di file di uscita.</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>Inserisci un nome di base.</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>Aggiungi prima un sottotitolo a un video.</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>Quel file non è un sottotitolo.</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>Scegli una cartella di destinazione in cui puoi salvare. La Scrivania richiede quel permesso.</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>Un sottotitolo per video. Usato %1.</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>Ricerca dei duplicati ancora in corso.</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>Nessun duplicato trovato.</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>Conversione interrotta.</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>%n file non supportato ignorato</numerusform>
            <numerusform>%n file non supportati ignorati</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>%n foto saltata — un tipo alla volta</numerusform>
            <numerusform>%n foto saltate — un tipo alla volta</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>%n video saltato — un tipo alla volta</numerusform>
            <numerusform>%n video saltati — un tipo alla volta</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>%n PDF saltato — un tipo alla volta</numerusform>
            <numerusform>%n PDF saltati — un tipo alla volta</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>%1 saltato — rinominalo: il nome non è in UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>%n file saltato — rinominalo: il nome non è in UTF-8</numerusform>
            <numerusform>%n file saltati — rinominali: i nomi non sono in UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>Interrotto. Salvato 1 PDF.</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>Salvato 1 PDF in %1.</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>Salvato 1 PDF accanto agli originali.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>Interrotto. Salvata %n immagine.</numerusform>
            <numerusform>Interrotto. Salvate %n immagini.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Salvata %n immagine in %1.</numerusform>
            <numerusform>Salvate %n immagini in %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>Salvata %n immagine accanto agli originali.</numerusform>
            <numerusform>Salvate %n immagini accanto agli originali.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>Interrotto. Salvato %n MP3.</numerusform>
            <numerusform>Interrotto. Salvati %n MP3.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Salvato %n MP3 in %1.</numerusform>
            <numerusform>Salvati %n MP3 in %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>Salvato %n MP3 accanto agli originali.</numerusform>
            <numerusform>Salvati %n MP3 accanto agli originali.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>Interrotto. Salvato %n file.</numerusform>
            <numerusform>Interrotto. Salvati %n file.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Salvato %n file in %1.</numerusform>
            <numerusform>Salvati %n file in %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>Salvato %n file accanto agli originali.</numerusform>
            <numerusform>Salvati %n file accanto agli originali.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>%n file saltato — nessun sottotitolo aggiunto.</numerusform>
            <numerusform>%n file saltati — nessun sottotitolo aggiunto.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>%n file saltato — già più piccolo dell&apos;obiettivo.</numerusform>
            <numerusform>%n file saltati — già più piccoli dell&apos;obiettivo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>%n file saltato — il risultato c&apos;è già.</numerusform>
            <numerusform>%n file saltati — i risultati ci sono già.</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>Ricerca delle foto simili ancora in corso.</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>Nessuna foto simile trovata.</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>Nessuna foto è contrassegnata per il cestino.</translation>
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
        <translation>Converti</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Estrai</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>Rimuovi copie</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>Sposta le copie nel cestino</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>Rimuovi simili</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>Sposta le foto contrassegnate nel cestino</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>Conversione…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>Creazione del PDF…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>Unione dei PDF…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>Rinomina in corso…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>Spostamento delle copie nel cestino…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>Lettura dei file…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Completamento…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>Spostamento delle foto simili nel cestino…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 e %n altra</numerusform>
            <numerusform>%1 e altre %n</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>duplicato</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>Probabilmente %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>Resta %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>Sostituisci sottotitolo…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>Aggiungi sottotitolo…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>Rimuovi sottotitolo</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>Mostra il risultato</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>Mostra l&apos;originale</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>Impossibile mantenere il tipo di file originale.</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>Già più piccolo dell&apos;obiettivo.</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>Nessun sottotitolo aggiunto.</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>Impossibile convertire questo file.</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>Il risultato c&apos;è già.</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>Cronologia…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Aggiungi file…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Aggiungi cartella…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Impostazioni…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Fai clic su Copy setup.</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>In Cursor apri Settings, poi MCP, poi New MCP Server.</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Incolla in mcp.json. Se ci sono già altri server, aggiungi la voce kestrava-media-converter dentro mcpServers.</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>Salva. Attiva kestrava-media-converter.</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>In Claude apri Settings, poi Developer, poi Edit config.</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Incolla in quel file. Se ci sono già altri server, aggiungi la voce kestrava-media-converter dentro mcpServers.</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>Salva, esci da Claude e riaprilo.</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Scegli Add a custom MCP.</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Imposta Type su Command. L&apos;HTTPS remoto passa dai server di Grok e non può raggiungere questa applicazione.</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>Chiamalo kestrava-media-converter. Incolla il comando qui sotto e aggiungi l&apos;argomento --mcp.</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>Salva. Chi usa questo Bot condivide quella configurazione. Il comando funziona su questo computer.</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>Collega un assistente</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor, Claude e Grok Bot possono collegarsi a questa applicazione su questo computer. Lascia attivo l&apos;interruttore, tieni aperta l&apos;applicazione e consenti una cartella prima che un assistente aggiunga file.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Comando</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>Argomento</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiato</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>Copia comando</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connessione</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>Consenti a un assistente di controllare questa applicazione</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>Solo su questo computer. I contenuti non vengono caricati.</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>Copia configurazione</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copia URL</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>Reimposta connessione</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>Cartelle che un assistente può leggere</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>Consenti cartella…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>Consenti una cartella prima che un assistente possa aggiungere file.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Disattivato</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Avvio…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>Attivo · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>Scegli una cartella di destinazione</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>Stessa cartella dell&apos;originale</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>Necessaria per salvare i file convertiti fuori dalla sandbox</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>I file convertiti restano accanto all&apos;originale</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Linux nativo</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Non rilevato</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>Elaborazione immagini di sistema per le foto</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>FFmpeg non trovato</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Destinazione</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Cambia…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>Apri la cartella dopo la conversione</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Motore</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Non disponibile</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>Connessione IA</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Informativa sulla privacy</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fatto</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>tenuta</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>stessa foto</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>ridimensionata</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>altro formato</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>ruotata</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>specchiata</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>ritagliata</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>modificata</translation>
    </message>
    <message>
        <source>series</source>
        <translation>raffica</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>Foto simili</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Raffica</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 resta</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>1 foto contrassegnata</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>%n foto contrassegnata</numerusform>
            <numerusform>%n foto contrassegnate</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>Nessuna data di scatto</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Cestino</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>Sposta %1 nel cestino</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Tieni</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>Tieni %1</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>Non simile</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 non è simile</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>Resta</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>Sostituisci sottotitolo</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Aggiungi sottotitolo</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>Rilascia per sostituire</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Rilascia per aggiungere</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>Rimuovi sottotitolo</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>Dimensione obiettivo</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>Unisce tutti i PDF in un unico file, nell&apos;ordine mostrato.</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>Salva l&apos;audio di ogni video come MP3.</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>Trascina un sottotitolo su +, o fai clic su + per sfogliare.</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 non conserva data, fotocamera né parole chiave.</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>Converti</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>Immagini in PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>Unisci PDF</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Estrai musica</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Aggiungi sottotitolo</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>Riduci dimensioni</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>Trova duplicati</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Trova foto simili</translation>
    </message>
</context>
<context>
    <name>TaskOptionsView</name>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Combine into one file</source>
        <translation>Unisci in un unico file</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>Dimensione obiettivo</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>Dimensione obiettivo</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unità</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>Rimuovi posizione</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>Omette dove sono state scattate le foto o girati i video.</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>Nome di base</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
</context>
</TS>
