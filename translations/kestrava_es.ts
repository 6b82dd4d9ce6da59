<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>Mostrar la ventana principal</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Conversor multimedia</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava Conversor multimedia %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vaciar</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>¿Qué quiere hacer?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>Los subtítulos solo se pueden añadir a un vídeo.</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>La música solo se puede extraer de un vídeo.</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>No se pudo leer la duración del vídeo.</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>El archivo de subtítulos %1 no está guardado como texto UTF-8.</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>No se creó el archivo de salida.</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>Falló la conversión del vídeo.</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>No se pudo leer la foto para recortarla.</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>No se pudo alcanzar el tamaño de foto pedido.</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>Este vídeo no tiene audio.</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>No se pudo añadir el subtítulo.</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>No se pudo iniciar la exportación del vídeo.</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>Falló la exportación del vídeo.</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>No se pudo preparar una página del PDF.</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>No se pudo codificar una página del PDF.</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>Añada primero una imagen.</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>No se creó el PDF.</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>Añada primero un PDF.</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>No se pudo dibujar la página del PDF.</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>Esta página del PDF no tiene tamaño.</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>No se pudo recortar la foto.</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>No se pudo crear el codificador de imagen.</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>Falló la codificación de la imagen.</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>Falló la conversión.</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 está protegido con contraseña.</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>No se puede escribir %1 con el motor actual.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>No se pudo leer %1.</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>Conversión cancelada.</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>No hay ningún motor de conversión disponible.</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>Elija primero una carpeta de salida.</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>No se puede escribir en la carpeta de salida.</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>El nombre «%1» saldría de su carpeta.</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>No se pudo guardar %1.</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>No se pudo medir el audio.</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>Ninguno</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>Añadir archivos: suelte fotos, vídeos, PDF o una carpeta, o pulse para examinar</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Suelte para añadir</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>Suelte fotos, vídeos, PDF o una carpeta</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>o pulse para examinar</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>Se conserva · tiene %n copia</numerusform>
            <numerusform>Se conserva · tiene %n copias</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>otro archivo</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>Copia de %1 · va a la papelera</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>No se pudo leer este archivo, así que no se comprobó.</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>Buscando archivos idénticos… %1 %</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>%n copia encontrada · %1. El más antiguo se queda; las copias van a la papelera.</numerusform>
            <numerusform>%n copias encontradas · %1. El más antiguo se queda; las copias van a la papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>Cambió después de la comprobación, así que se conservó.</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>No se pudo mover esta copia a la papelera.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>Detenido. No se movió nada.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>Detenido. Se movió %n copia a la papelera y se liberaron %1.</numerusform>
            <numerusform>Detenido. Se movieron %n copias a la papelera y se liberaron %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>Se movió %n copia a la papelera y se liberaron %1.</numerusform>
            <numerusform>Se movieron %n copias a la papelera y se liberaron %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Detenido. Se movió %n copia a la papelera.</numerusform>
            <numerusform>Detenido. Se movieron %n copias a la papelera.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Se movió %n copia a la papelera.</numerusform>
            <numerusform>Se movieron %n copias a la papelera.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n copia cambió después de la comprobación y se conservó.</numerusform>
            <numerusform>%n copias cambiaron después de la comprobación y se conservaron.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n copia no se pudo mover a la papelera.</numerusform>
            <numerusform>%n copias no se pudieron mover a la papelera.</numerusform>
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
        <translation>%1 y %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1, %2 y %n más</numerusform>
            <numerusform>%1, %2 y %n más</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>Carpeta de salida</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>Elija una carpeta para los archivos convertidos.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>Conceder carpeta</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>Elija una carpeta que un asistente de este equipo pueda leer.</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Conceder</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>Añadir subtítulo</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>Elija un archivo de subtítulos.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>Añadir contenido</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>Suelte fotos, vídeos, PDF o carpetas.</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>Fotos, vídeos y PDF</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Añadir carpeta</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>Elija una carpeta de fotos, vídeos o PDF.</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>Todos los archivos</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n foto</numerusform>
            <numerusform>%n fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n vídeo</numerusform>
            <numerusform>%n vídeos</numerusform>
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
            <numerusform>Mover %n copia a la papelera</numerusform>
            <numerusform>Mover %n copias a la papelera</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>Deshacer «%1»</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>Guardar %n archivo</numerusform>
            <numerusform>Guardar %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>Convertir %1 a %2</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>Crear un PDF a partir de fotos</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>Combinar PDF en uno</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Reducir el tamaño de %1</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Recortar %1</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Renombrar %1</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Añadir subtítulos a %1</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Extraer la música de %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Hoy, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Ayer, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Deshecho</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>Ese cambio ya no está en el historial.</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>Ese cambio afectó a archivos fuera de las carpetas que esta aplicación puede leer.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>Se restauró %n archivo de la papelera.</numerusform>
            <numerusform>Se restauraron %n archivos de la papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>Su nombre estaba ocupado, así que volvió como %1.</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>Sus nombres estaban ocupados, así que volvieron como %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>Se volvió a crear %n carpeta que faltaba.</numerusform>
            <numerusform>Se volvieron a crear %n carpetas que faltaban.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 ya no está en la papelera.</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 ya no están en la papelera.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>Se movió %n archivo a la papelera.</numerusform>
            <numerusform>Se movieron %n archivos a la papelera.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 cambió desde que se guardó, así que se conservó.</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 cambiaron desde que se guardaron, así que se conservaron.</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 ya no está donde se guardó.</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 ya no están donde se guardaron.</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>No se pudo deshacer el cambio en %1.</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>No se pudieron deshacer los cambios en %1.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>No se deshizo nada.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>No hay nada que deshacer.</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>En esta unidad no se puede usar ninguna papelera.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>Mover %n foto similar a la papelera</numerusform>
            <numerusform>Mover %n fotos similares a la papelera</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>Lo que esta aplicación guardó o movió en sus carpetas. Deshacer envía los archivos guardados a la papelera y devuelve los archivos movidos.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>Deshacer «%1»</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>Todavía no se ha cambiado nada.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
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
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>Convertir fotos</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>Convertir vídeos</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>Convertir PDF</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>un archivo</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extraer música</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>Reducir fotos</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>Reducir vídeos</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>Recortar fotos</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>Renombrar fotos</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>Renombrar vídeos</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>Buscar fotos duplicadas</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>Buscar vídeos duplicados</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>Buscar PDF duplicados</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Buscar fotos similares</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Conversor multimedia</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>Mostrar la ventana principal</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Ventana</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>Necesita al menos dos archivos para combinarlos.</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>Espere a que termine la conversión en curso.</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>Indique un número para el tamaño objetivo o desactive Tamaño objetivo.</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>Indique un número para el tamaño objetivo.</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>Suelte el subtítulo sobre un vídeo.</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>Elija primero un tipo de archivo de salida.</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>Escriba un nombre base.</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>Añada primero un subtítulo a un vídeo.</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>Ese archivo no es un subtítulo.</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>Elija una carpeta de salida en la que pueda guardar. El Escritorio necesita ese permiso.</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>Un subtítulo por vídeo. Se usó %1.</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>Todavía se están buscando duplicados.</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>No se encontraron duplicados.</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>Conversión detenida.</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>Se ignoró %n archivo no compatible</numerusform>
            <numerusform>Se ignoraron %n archivos no compatibles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>Se omitió %n foto: un tipo cada vez</numerusform>
            <numerusform>Se omitieron %n fotos: un tipo cada vez</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>Se omitió %n vídeo: un tipo cada vez</numerusform>
            <numerusform>Se omitieron %n vídeos: un tipo cada vez</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>Se omitió %n PDF: un tipo cada vez</numerusform>
            <numerusform>Se omitieron %n PDF: un tipo cada vez</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>Se omitió %1: cámbiele el nombre, no está en UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>Se omitió %n archivo: cámbiele el nombre, no está en UTF-8</numerusform>
            <numerusform>Se omitieron %n archivos: cámbieles el nombre, no están en UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>Detenido. Se guardó 1 PDF.</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>Se guardó 1 PDF en %1.</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>Se guardó 1 PDF junto a los originales.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>Detenido. Se guardó %n imagen.</numerusform>
            <numerusform>Detenido. Se guardaron %n imágenes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Se guardó %n imagen en %1.</numerusform>
            <numerusform>Se guardaron %n imágenes en %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>Se guardó %n imagen junto a los originales.</numerusform>
            <numerusform>Se guardaron %n imágenes junto a los originales.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>Detenido. Se guardó %n MP3.</numerusform>
            <numerusform>Detenido. Se guardaron %n MP3.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Se guardó %n MP3 en %1.</numerusform>
            <numerusform>Se guardaron %n MP3 en %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>Se guardó %n MP3 junto a los originales.</numerusform>
            <numerusform>Se guardaron %n MP3 junto a los originales.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>Detenido. Se guardó %n archivo.</numerusform>
            <numerusform>Detenido. Se guardaron %n archivos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>Se guardó %n archivo en %1.</numerusform>
            <numerusform>Se guardaron %n archivos en %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>Se guardó %n archivo junto a los originales.</numerusform>
            <numerusform>Se guardaron %n archivos junto a los originales.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>Se omitió %n archivo: no se añadió ningún subtítulo.</numerusform>
            <numerusform>Se omitieron %n archivos: no se añadió ningún subtítulo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>Se omitió %n archivo: ya es más pequeño que el objetivo.</numerusform>
            <numerusform>Se omitieron %n archivos: ya son más pequeños que el objetivo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>Se omitió %n archivo: su resultado ya existe.</numerusform>
            <numerusform>Se omitieron %n archivos: sus resultados ya existen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>Todavía se están buscando fotos similares.</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>No se encontraron fotos similares.</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>No hay fotos marcadas para la papelera.</translation>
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
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extraer</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>Quitar copias</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>Mover las copias a la papelera</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>Quitar similares</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>Mover las fotos marcadas a la papelera</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>Convirtiendo…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>Creando el PDF…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>Combinando los PDF…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>Renombrando…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>Moviendo las copias a la papelera…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>Leyendo archivos…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Terminando…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>Moviendo las fotos similares a la papelera…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 y %n más</numerusform>
            <numerusform>%1 y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>duplicado</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>Probablemente %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>Se queda en %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>Sustituir subtítulo…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>Añadir subtítulo…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>Quitar subtítulo</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>Mostrar el resultado</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>Mostrar el original</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>No se pudo mantener el tipo de archivo original.</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>Ya es más pequeño que el objetivo.</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>No se añadió ningún subtítulo.</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>No se pudo convertir este archivo.</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>Su resultado ya existe.</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>Historial…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Añadir archivos…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Añadir carpeta…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configuración…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Pulse Copy setup.</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>En Cursor, abra Settings, luego MCP y luego New MCP Server.</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Pegue en mcp.json. Si ya hay otros servidores, añada la entrada kestrava-media-converter dentro de mcpServers.</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>Guarde. Active kestrava-media-converter.</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>En Claude, abra Settings, luego Developer y luego Edit config.</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Pegue en ese archivo. Si ya hay otros servidores, añada la entrada kestrava-media-converter dentro de mcpServers.</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>Guarde, salga de Claude y vuelva a abrirlo.</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Elija Add a custom MCP.</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Ponga Type en Command. El HTTPS remoto se gestiona en los servidores de Grok y no puede llegar a esta aplicación.</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>Llámelo kestrava-media-converter. Pegue la orden de abajo y añada el argumento --mcp.</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>Guarde. Todos los que usan este Bot comparten esa configuración. La orden funciona en este equipo.</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>Conectar un asistente</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor, Claude y Grok Bot pueden conectarse a esta aplicación en este equipo. Deje el interruptor activado, mantenga la aplicación abierta y conceda una carpeta antes de que un asistente añada archivos.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Orden</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>Argumento</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>Copiar la orden</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>Permitir que un asistente controle esta aplicación</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>Solo en este equipo. El contenido no se sube.</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>Copiar la configuración</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copiar el URL</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>Restablecer la conexión</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>Carpetas que un asistente puede leer</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>Conceder carpeta…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>Conceda una carpeta antes de que un asistente pueda añadir archivos.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>Activado · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>Elegir una carpeta de salida</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>La misma carpeta que el original</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>Necesario para guardar los archivos convertidos fuera del entorno aislado</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>Los archivos convertidos se quedan junto al original</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Nativo de Linux</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>No detectado</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>Procesamiento de imagen del sistema para fotos</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>No se encontró FFmpeg</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Cambiar…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>Abrir la carpeta tras convertir</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Motor</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>No disponible</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>Conexión con IA</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>se queda</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>misma foto</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>redimensionada</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>otro formato</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>girada</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>reflejada</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>recortada</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>editada</translation>
    </message>
    <message>
        <source>series</source>
        <translation>ráfaga</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>Fotos similares</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Ráfaga</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 se queda</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>1 foto marcada</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>%n foto marcada</numerusform>
            <numerusform>%n fotos marcadas</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>Sin fecha de captura</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Papelera</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>Mover %1 a la papelera</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Conservar</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>Conservar %1</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>No es similar</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 no es similar</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>Se queda</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>Sustituir subtítulo</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Añadir subtítulo</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>Suelte para sustituir</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Suelte para añadir</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>Quitar subtítulo</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>Tamaño objetivo</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>Une todos los PDF en un solo archivo, en el orden mostrado.</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>Guarda el audio de cada vídeo como MP3.</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>Suelte un subtítulo sobre + o pulse + para examinar.</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 no conserva la fecha, la cámara ni las palabras clave.</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>Imágenes a PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>Combinar PDF</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extraer música</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Añadir subtítulo</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>Reducir tamaño</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>Buscar duplicados</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Buscar fotos similares</translation>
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
        <translation>Combinar en un archivo</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>Tamaño objetivo</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>Tamaño objetivo</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>Quitar ubicación</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>Omite dónde se tomaron las fotos o los vídeos.</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>Nombre base</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
</context>
</TS>
