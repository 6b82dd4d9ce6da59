<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>Mostrar a janela principal</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Conversor de mídia</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava Conversor de mídia %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>O que você quer fazer?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>Legendas só podem ser adicionadas a um vídeo.</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>Música só pode ser extraída de um vídeo.</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>Não foi possível ler a duração do vídeo.</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>O arquivo de legenda %1 não está salvo como texto UTF-8.</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>O arquivo de saída não foi criado.</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>Falha na conversão do vídeo.</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>Não foi possível ler a foto para recortá-la.</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>Não foi possível atingir o tamanho de foto pedido.</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>Este vídeo não tem áudio.</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>Não foi possível adicionar a legenda.</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>Não foi possível iniciar a exportação do vídeo.</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>Falha na exportação do vídeo.</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>Não foi possível preparar uma página do PDF.</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>Não foi possível codificar uma página do PDF.</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>Adicione uma imagem primeiro.</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>O PDF não foi criado.</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>Adicione um PDF primeiro.</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>Não foi possível desenhar a página do PDF.</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>Esta página do PDF não tem tamanho.</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>Não foi possível recortar a foto.</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>Não foi possível criar o codificador de imagem.</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>Falha na codificação da imagem.</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>Falha na conversão.</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 está protegido por senha.</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>Não é possível gravar %1 com o mecanismo atual.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>Não foi possível ler %1.</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>Conversão cancelada.</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>Nenhum mecanismo de conversão está disponível.</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>Escolha uma pasta de saída primeiro.</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>Não é possível gravar na pasta de saída.</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>O nome “%1” sairia da sua pasta.</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>Não foi possível salvar %1.</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>Não foi possível medir o áudio.</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>Nenhum</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>Adicionar arquivos: solte fotos, vídeos, PDFs ou uma pasta, ou clique para procurar</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Solte para adicionar</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>Solte fotos, vídeos, PDFs ou uma pasta</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>ou clique para procurar</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>Mantido · tem %n cópia</numerusform>
            <numerusform>Mantido · tem %n cópias</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>outro arquivo</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>Cópia de %1 · vai para a lixeira</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>Não foi possível ler este arquivo, então ele não foi verificado.</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>Procurando arquivos idênticos… %1%</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>%n cópia encontrada · %1. O mais antigo fica; as cópias vão para a lixeira.</numerusform>
            <numerusform>%n cópias encontradas · %1. O mais antigo fica; as cópias vão para a lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>Alterado depois da verificação, então foi mantido.</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>Não foi possível mover esta cópia para a lixeira.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>Parado. Nada foi movido.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>Parado. %n cópia movida para a lixeira, liberando %1.</numerusform>
            <numerusform>Parado. %n cópias movidas para a lixeira, liberando %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>%n cópia movida para a lixeira, liberando %1.</numerusform>
            <numerusform>%n cópias movidas para a lixeira, liberando %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Parado. %n cópia movida para a lixeira.</numerusform>
            <numerusform>Parado. %n cópias movidas para a lixeira.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>%n cópia movida para a lixeira.</numerusform>
            <numerusform>%n cópias movidas para a lixeira.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n cópia mudou depois da verificação e foi mantida.</numerusform>
            <numerusform>%n cópias mudaram depois da verificação e foram mantidas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n cópia não pôde ser movida para a lixeira.</numerusform>
            <numerusform>%n cópias não puderam ser movidas para a lixeira.</numerusform>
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
            <numerusform>%1, %2 e mais %n</numerusform>
            <numerusform>%1, %2 e mais %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>Pasta de saída</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>Escolha uma pasta para os arquivos convertidos.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Escolher</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>Conceder pasta</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>Escolha uma pasta que um assistente neste computador pode ler.</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Conceder</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>Adicionar legenda</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>Escolha um arquivo de legenda.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>Adicionar mídia</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>Solte fotos, vídeos, PDFs ou pastas.</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>Fotos, vídeos e PDFs</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Adicionar pasta</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>Escolha uma pasta de fotos, vídeos ou PDFs.</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>Todos os arquivos</translation>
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
            <numerusform>%n PDFs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation>
            <numerusform>Mover %n cópia para a lixeira</numerusform>
            <numerusform>Mover %n cópias para a lixeira</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>Desfazer “%1”</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>Salvar %n arquivo</numerusform>
            <numerusform>Salvar %n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>Converter %1 para %2</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>Criar um PDF a partir de fotos</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>Combinar PDFs em um</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Reduzir o tamanho de %1</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Recortar %1</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Renomear %1</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Adicionar legendas a %1</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Extrair a música de %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Hoje, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Ontem, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n arquivo</numerusform>
            <numerusform>%n arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>Em andamento</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Desfeito</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>Essa alteração não está mais no histórico.</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>Essa alteração envolveu arquivos fora das pastas que este aplicativo pode ler.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>%n arquivo restaurado da lixeira.</numerusform>
            <numerusform>%n arquivos restaurados da lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>O nome estava em uso, então ele voltou como %1.</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>Os nomes estavam em uso, então eles voltaram como %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>%n pasta que faltava foi criada de novo.</numerusform>
            <numerusform>%n pastas que faltavam foram criadas de novo.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 não está mais na lixeira.</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 não estão mais na lixeira.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>%n arquivo movido para a lixeira.</numerusform>
            <numerusform>%n arquivos movidos para a lixeira.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 mudou depois de ser salvo, então foi mantido.</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 mudaram depois de serem salvos, então foram mantidos.</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 não está mais onde foi salvo.</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 não estão mais onde foram salvos.</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>Não foi possível desfazer a alteração em %1.</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>Não foi possível desfazer as alterações em %1.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>Nada foi desfeito.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Não há nada para desfazer.</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>Nenhuma lixeira pode ser usada nesta unidade.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>Mover %n foto semelhante para a lixeira</numerusform>
            <numerusform>Mover %n fotos semelhantes para a lixeira</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>O que este aplicativo salvou ou moveu nas suas pastas. Desfazer envia os arquivos salvos para a lixeira e traz de volta os arquivos movidos.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>Desfazer “%1”</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>Nada foi alterado ainda.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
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
        <translation>PDFs</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>Converter fotos</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>Converter vídeos</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>Converter PDFs</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>um arquivo</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extrair música</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>Reduzir fotos</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>Reduzir vídeos</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>Recortar fotos</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>Renomear fotos</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>Renomear vídeos</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>Encontrar fotos duplicadas</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>Encontrar vídeos duplicados</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>Encontrar PDFs duplicados</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Encontrar fotos semelhantes</translation>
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
        <translation>Kestrava Conversor de mídia</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>Mostrar a janela principal</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Janela</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>Você precisa de pelo menos dois arquivos para combinar.</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>Aguarde a conversão atual terminar.</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>Defina um número para o tamanho alvo, ou desative Tamanho alvo.</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>Defina um número para o tamanho alvo.</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>Solte a legenda sobre um vídeo.</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>Escolha um tipo de arquivo de saída primeiro.</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>Digite um nome base.</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>Adicione uma legenda a um vídeo primeiro.</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>Esse arquivo não é uma legenda.</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>Escolha uma pasta de saída onde você possa salvar. A Área de trabalho precisa dessa permissão.</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>Uma legenda por vídeo. Usada: %1.</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>Ainda procurando duplicatas.</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>Nenhuma duplicata encontrada.</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>Conversão parada.</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>%n arquivo sem suporte ignorado</numerusform>
            <numerusform>%n arquivos sem suporte ignorados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>%n foto ignorada — um tipo por vez</numerusform>
            <numerusform>%n fotos ignoradas — um tipo por vez</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>%n vídeo ignorado — um tipo por vez</numerusform>
            <numerusform>%n vídeos ignorados — um tipo por vez</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>%n PDF ignorado — um tipo por vez</numerusform>
            <numerusform>%n PDFs ignorados — um tipo por vez</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>%1 ignorado — renomeie-o: o nome não está em UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>%n arquivo ignorado — renomeie-o: o nome não está em UTF-8</numerusform>
            <numerusform>%n arquivos ignorados — renomeie-os: os nomes não estão em UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>Parado. 1 PDF salvo.</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>1 PDF salvo em %1.</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>1 PDF salvo ao lado dos originais.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>Parado. %n imagem salva.</numerusform>
            <numerusform>Parado. %n imagens salvas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n imagem salva em %1.</numerusform>
            <numerusform>%n imagens salvas em %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>%n imagem salva ao lado dos originais.</numerusform>
            <numerusform>%n imagens salvas ao lado dos originais.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>Parado. %n MP3 salvo.</numerusform>
            <numerusform>Parado. %n MP3s salvos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n MP3 salvo em %1.</numerusform>
            <numerusform>%n MP3s salvos em %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>%n MP3 salvo ao lado dos originais.</numerusform>
            <numerusform>%n MP3s salvos ao lado dos originais.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>Parado. %n arquivo salvo.</numerusform>
            <numerusform>Parado. %n arquivos salvos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n arquivo salvo em %1.</numerusform>
            <numerusform>%n arquivos salvos em %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>%n arquivo salvo ao lado dos originais.</numerusform>
            <numerusform>%n arquivos salvos ao lado dos originais.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>%n arquivo ignorado — nenhuma legenda adicionada.</numerusform>
            <numerusform>%n arquivos ignorados — nenhuma legenda adicionada.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>%n arquivo ignorado — já é menor que o alvo.</numerusform>
            <numerusform>%n arquivos ignorados — já são menores que o alvo.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>%n arquivo ignorado — o resultado já existe.</numerusform>
            <numerusform>%n arquivos ignorados — os resultados já existem.</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>Ainda procurando fotos semelhantes.</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>Nenhuma foto semelhante encontrada.</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>Nenhuma foto está marcada para a lixeira.</translation>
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
        <translation>Converter</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extrair</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>Remover cópias</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>Mover as cópias para a lixeira</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>Remover semelhantes</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>Mover as fotos marcadas para a lixeira</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>Convertendo…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>Criando o PDF…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>Combinando os PDFs…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>Renomeando…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>Movendo as cópias para a lixeira…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>Lendo os arquivos…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Finalizando…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>Movendo as fotos semelhantes para a lixeira…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 e mais %n</numerusform>
            <numerusform>%1 e mais %n</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>duplicado</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>Provavelmente %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>Continua %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>Substituir legenda…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>Adicionar legenda…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>Remover legenda</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>Mostrar o resultado</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>Mostrar o original</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>Não foi possível manter o tipo de arquivo original.</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>Já é menor que o alvo.</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>Nenhuma legenda adicionada.</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>Não foi possível converter este arquivo.</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>O resultado já existe.</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>Histórico…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Adicionar arquivos…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Adicionar pasta…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Limpar lista</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Clique em Copy setup.</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>No Cursor, abra Settings, depois MCP, depois New MCP Server.</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Cole em mcp.json. Se outros servidores já estiverem listados, adicione a entrada kestrava-media-converter dentro de mcpServers.</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>Salve. Ative kestrava-media-converter.</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>No Claude, abra Settings, depois Developer, depois Edit config.</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Cole nesse arquivo. Se outros servidores já estiverem listados, adicione a entrada kestrava-media-converter dentro de mcpServers.</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>Salve, saia do Claude e abra-o de novo.</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Escolha Add a custom MCP.</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Defina Type como Command. O HTTPS remoto é tratado nos servidores do Grok e não alcança este aplicativo.</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>Dê o nome kestrava-media-converter. Cole o comando abaixo e adicione o argumento --mcp.</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>Salve. Todos que usam este Bot compartilham essa configuração. O comando funciona neste computador.</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>Conectar um assistente</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor, Claude e Grok Bot podem se conectar a este aplicativo neste computador. Deixe o interruptor ligado, mantenha o aplicativo aberto e conceda uma pasta antes que um assistente adicione arquivos.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Comando</translation>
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
        <translation>Copiar comando</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Conexão</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>Permitir que um assistente controle este aplicativo</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>Somente neste computador. A mídia não é enviada.</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>Copiar configuração</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copiar URL</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>Redefinir conexão</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>Pastas que um assistente pode ler</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>Conceder pasta…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>Conceda uma pasta antes que um assistente possa adicionar arquivos.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>Ligado · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>Escolher uma pasta de saída</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>Mesma pasta do original</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>Necessária para salvar arquivos convertidos fora da sandbox</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>Os arquivos convertidos ficam ao lado do original</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Linux nativo</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Não detectado</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>Processamento de imagem do sistema para fotos</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>O FFmpeg não foi encontrado</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Alterar…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>Abrir a pasta após converter</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Mecanismo</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Indisponível</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>Conexão com IA</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidade</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Concluído</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>mantida</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>mesma foto</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>redimensionada</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>outro formato</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>girada</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>espelhada</translation>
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
        <translation>sequência</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>Fotos semelhantes</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Sequência</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 fica</translation>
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
        <translation>Sem data de captura</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Lixeira</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>Mover %1 para a lixeira</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Manter</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>Manter %1</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>Não semelhante</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 não é semelhante</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>Fica</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>Substituir legenda</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Adicionar legenda</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>Solte para substituir</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Solte para adicionar</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>Remover legenda</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>Tamanho alvo</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>Junta todos os PDFs em um arquivo, na ordem mostrada.</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>Salva o áudio de cada vídeo como MP3.</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>Solte uma legenda sobre + ou clique em + para procurar.</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 não guarda data, câmera nem palavras-chave.</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>Imagens para PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>Combinar PDFs</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extrair música</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Adicionar legenda</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>Reduzir tamanho</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>Encontrar duplicatas</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Encontrar fotos semelhantes</translation>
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
        <translation>Combinar em um arquivo</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>Tamanho alvo</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>Tamanho alvo</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unidade</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>Remover localização</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>Omite onde as fotos ou os vídeos foram feitos.</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>Nome base</translation>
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
        <translation>Desfazer</translation>
    </message>
</context>
</TS>
