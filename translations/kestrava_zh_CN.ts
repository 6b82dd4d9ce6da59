<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava 媒体转换器</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava 媒体转换器 %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>您想做什么？</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>只能给视频添加字幕。</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>只能从视频中提取音乐。</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>无法读取视频时长。</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>字幕文件 %1 没有保存为 UTF-8 文本。</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>未创建输出文件。</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>视频转换失败。</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>无法读取要裁剪的照片。</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>无法达到要求的照片大小。</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>此视频没有音频。</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>无法添加字幕。</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>无法开始导出视频。</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>视频导出失败。</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>无法准备 PDF 页面。</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>无法编码 PDF 页面。</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>请先添加一张图片。</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>未创建 PDF。</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>请先添加一个 PDF。</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>无法绘制 PDF 页面。</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>此 PDF 页面没有尺寸。</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>无法裁剪照片。</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>无法创建图像编码器。</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>图像编码失败。</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>转换失败。</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 受密码保护。</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>当前引擎无法写入 %1。</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>无法读取 %1。</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>转换已取消。</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>没有可用的转换引擎。</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>请先选择输出文件夹。</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>输出文件夹不可写。</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>名称“%1”会超出其文件夹。</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>无法保存 %1。</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>无法测量音频。</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>不裁剪</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>添加文件：拖放照片、视频、PDF 或文件夹，或点击浏览</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>松开以添加</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>拖放照片、视频、PDF 或文件夹</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>或点击浏览</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>保留 · 有 %n 个副本</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>另一个文件</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>%1 的副本 · 移到回收站</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>无法读取此文件，因此未检查。</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>正在查找相同的文件… %1%</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>找到 %n 个副本 · %1。保留最早的文件；副本移到回收站。</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>检查后已更改，因此保留。</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>无法将此副本移到回收站。</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>已停止。未移动任何文件。</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>已停止。已将 %n 个副本移到回收站，释放了 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>已将 %n 个副本移到回收站，释放了 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>已停止。已将 %n 个副本移到回收站。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>已将 %n 个副本移到回收站。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n 个副本在检查后已更改，已保留。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n 个副本无法移到回收站。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>%1, %2</source>
        <extracomment>Two names of a list, or the list so far and the next name.</extracomment>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>The last two names of a list.</extracomment>
        <translation>%1和%2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1、%2 等另外 %n 个</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>输出文件夹</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>请选择存放转换后文件的文件夹。</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>授权文件夹</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>请选择一个允许本机助手读取的文件夹。</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>授权</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>添加字幕</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>请选择一个字幕文件。</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>添加媒体</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>拖放照片、视频、PDF 或文件夹。</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>照片、视频和 PDF</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>请选择一个包含照片、视频或 PDF 的文件夹。</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>所有文件</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n 张照片</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n 个视频</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs</source>
        <translation>
            <numerusform>%n 个 PDF</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation>
            <numerusform>将 %n 个副本移到回收站</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>撤销“%1”</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>保存 %n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>将%1转换为 %2</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>用照片制作一个 PDF</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>将 PDF 合并为一个</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>缩小%1的大小</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>裁剪%1</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>重命名%1</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>为%1添加字幕</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>从%1提取音乐</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>今天 %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>昨天 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>已撤销</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>该更改已不在历史记录中。</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>该更改涉及本应用无权读取的文件夹以外的文件。</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>已从回收站恢复 %n 个文件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>原名称已被占用，因此恢复为 %1。</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>原名称已被占用，因此恢复为 %1。</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>已重新创建 %n 个缺失的文件夹。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 已不在回收站中。</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 已不在回收站中。</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>已将 %n 个文件移到回收站。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 在保存后已更改，因此保留。</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 在保存后已更改，因此保留。</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 已不在保存的位置。</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 已不在保存的位置。</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>无法撤销对 %1 的更改。</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>无法撤销对 %1 的更改。</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>未撤销任何内容。</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>没有可撤销的操作。</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>此驱动器上无法使用回收站。</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>将 %n 张相似照片移到回收站</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>历史记录</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>本应用在您的文件夹中保存或移动的内容。撤销会将保存的文件移到回收站，并将移动的文件移回原处。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>撤销“%1”</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>尚未进行任何更改。</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>转换照片</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>转换视频</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>转换 PDF</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>一个文件</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>提取音乐</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>缩小照片</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>缩小视频</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>裁剪照片</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>重命名照片</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>重命名视频</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>查找重复的照片</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>查找重复的视频</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>查找重复的 PDF</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>查找相似照片</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava 媒体转换器</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>窗口(&amp;W)</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>至少需要两个文件才能合并。</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>请等待当前转换完成。</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>请为目标大小设置一个数字，或关闭目标大小。</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>请为目标大小设置一个数字。</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>请将字幕拖放到视频上。</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>请先选择输出文件类型。</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>请输入基本名称。</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>请先为视频添加字幕。</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>该文件不是字幕。</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>请选择一个可以保存的输出文件夹。桌面需要该权限。</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>每个视频一个字幕。已使用 %1。</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>仍在查找重复项。</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>未找到重复项。</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>转换已停止。</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>已忽略 %n 个不支持的文件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>已跳过 %n 张照片 — 一次只能处理一种类型</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>已跳过 %n 个视频 — 一次只能处理一种类型</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>已跳过 %n 个 PDF — 一次只能处理一种类型</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>已跳过 %1 — 请重命名：其名称不是 UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>已跳过 %n 个文件 — 请重命名：其名称不是 UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>已停止。已保存 1 个 PDF。</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>已将 1 个 PDF 保存到 %1。</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>已将 1 个 PDF 保存在原文件旁边。</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>已停止。已保存 %n 张图片。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>已将 %n 张图片保存到 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>已将 %n 张图片保存在原文件旁边。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>已停止。已保存 %n 个 MP3。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>已将 %n 个 MP3 保存到 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>已将 %n 个 MP3 保存在原文件旁边。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>已停止。已保存 %n 个文件。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>已将 %n 个文件保存到 %1。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>已将 %n 个文件保存在原文件旁边。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>已跳过 %n 个文件 — 未添加字幕。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>已跳过 %n 个文件 — 已经小于目标大小。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>已跳过 %n 个文件 — 输出已存在。</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>仍在查找相似照片。</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>未找到相似照片。</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>没有标记要移到回收站的照片。</translation>
    </message>
</context>
<context>
    <name>Phrase</name>
    <message>
        <source>%1 %2</source>
        <extracomment>Two sentences said one after the other. A language that writes no space between its sentences leaves the space out.</extracomment>
        <translation>%1%2</translation>
    </message>
</context>
<context>
    <name>PrimaryButton</name>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>提取</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>删除副本</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>将副本移到回收站</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>删除相似照片</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>将标记的照片移到回收站</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>正在转换…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>正在制作 PDF…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>正在合并 PDF…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>正在重命名…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>正在将副本移到回收站…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>正在读取文件…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>正在完成…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>正在将相似照片移到回收站…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 等另外 %n 个</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>预计 %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>保持 %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>替换字幕…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>添加字幕…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>移除字幕</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>显示输出文件</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>显示原文件</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>无法保留原文件类型。</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>已经小于目标大小。</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>未添加字幕。</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>无法转换此文件。</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>输出已存在。</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>历史记录…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>添加文件…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>添加文件夹…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>清空列表</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>设置…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>点击 Copy setup。</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>在 Cursor 中依次打开 Settings、MCP、New MCP Server。</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>粘贴到 mcp.json。如果已列出其他服务器，请在 mcpServers 中添加 kestrava-media-converter 条目。</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>保存。打开 kestrava-media-converter。</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>在 Claude 中依次打开 Settings、Developer、Edit config。</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>粘贴到该文件中。如果已列出其他服务器，请在 mcpServers 中添加 kestrava-media-converter 条目。</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>保存，退出 Claude，然后重新打开。</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>选择 Add a custom MCP。</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>将 Type 设为 Command。远程 HTTPS 由 Grok 的服务器处理，无法连接到本应用。</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>将其命名为 kestrava-media-converter。粘贴下面的命令，并添加参数 --mcp。</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>保存。使用此 Bot 的每个人共享该设置。该命令在本机上运行。</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>连接助手</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor、Claude 和 Grok Bot 可以在本机上连接本应用。请保持开关打开、保持本应用运行，并在助手添加文件前授权一个文件夹。</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>复制命令</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>允许助手控制本应用</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>仅限本机。媒体不会上传。</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>复制设置</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>复制 URL</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>重置连接</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>助手可以读取的文件夹</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>授权文件夹…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>请先授权一个文件夹，助手才能添加文件。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>正在启动…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>开 · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>选择输出文件夹</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>与原文件相同的文件夹</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>需要此项才能将转换后的文件保存到沙盒之外</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>转换后的文件保存在源文件旁边</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Linux 原生</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>未检测到</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>系统的照片图像处理</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>未找到 FFmpeg</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>更改…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>转换后打开文件夹</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>引擎</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>不可用</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>AI 连接</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>同一张照片</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>已缩放</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>其他格式</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>已旋转</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>已镜像</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>已裁剪</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>已编辑</translation>
    </message>
    <message>
        <source>series</source>
        <translation>连拍</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>相似照片</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>连拍</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>保留 %1</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>已标记 1 张照片</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>已标记 %n 张照片</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>无拍摄日期</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>回收站</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>将 %1 移到回收站</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>保留</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>保留 %1</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>不相似</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 不相似</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>保留</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>替换字幕</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>添加字幕</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>松开以替换</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>松开以添加</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>移除字幕</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>目标大小</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>按显示的顺序将所有 PDF 合并为一个文件。</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>将每个视频的音频保存为 MP3。</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>将字幕拖放到 + 上，或点击 + 浏览。</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 不保留日期、相机或关键字。</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>图片转 PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>合并 PDF</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>提取音乐</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>添加字幕</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>缩小文件大小</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>查找重复项</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>查找相似照片</translation>
    </message>
</context>
<context>
    <name>TaskOptionsView</name>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Combine into one file</source>
        <translation>合并为一个文件</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>目标大小</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>目标大小</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>裁剪</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>移除位置信息</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>不包含照片或视频的拍摄地点。</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>基本名称</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
</context>
</TS>
