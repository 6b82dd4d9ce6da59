<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>メインウィンドウを表示</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava メディアコンバーター</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava メディアコンバーター %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>何をしますか？</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>字幕は動画にのみ追加できます。</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>音楽は動画からのみ抽出できます。</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>動画の長さを読み取れませんでした。</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>字幕ファイル %1 は UTF-8 テキストとして保存されていません。</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>出力ファイルが作成されませんでした。</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>動画の変換に失敗しました。</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>切り抜くための写真を読み取れませんでした。</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>指定した写真のサイズにできませんでした。</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>この動画には音声がありません。</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>字幕を追加できませんでした。</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>動画の書き出しを開始できませんでした。</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>動画の書き出しに失敗しました。</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>PDF のページを準備できませんでした。</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>PDF のページをエンコードできませんでした。</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>先に画像を追加してください。</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>PDF が作成されませんでした。</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>先に PDF を追加してください。</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>PDF のページを描画できませんでした。</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>この PDF のページにはサイズがありません。</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>写真を切り抜けませんでした。</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>画像エンコーダーを作成できませんでした。</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>画像のエンコードに失敗しました。</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>変換に失敗しました。</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 はパスワードで保護されています。</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>現在のエンジンでは %1 を書き出せません。</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>%1 を読み取れませんでした。</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>変換をキャンセルしました。</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>使用できる変換エンジンがありません。</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>先に出力フォルダーを選んでください。</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>出力フォルダーに書き込めません。</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>名前「%1」はフォルダーの外を指しています。</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>%1 を保存できませんでした。</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>音声を測定できませんでした。</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>なし</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>ファイルを追加：写真、動画、PDF、フォルダーをドロップするか、クリックして選択</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>離すと追加</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>写真、動画、PDF、フォルダーをドロップ</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>またはクリックして選択</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>残す · コピー %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>別のファイル</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>%1 のコピー · ゴミ箱へ移動</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>このファイルを読み取れなかったため、確認していません。</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>同一のファイルを確認中… %1%</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>コピーが %n 件見つかりました · %1。最も古いものを残し、コピーはゴミ箱に移動します。</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>確認後に変更されたため、残しました。</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>このコピーをゴミ箱に移動できませんでした。</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>停止しました。何も移動していません。</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>停止しました。%n 件のコピーをゴミ箱に移動し、%1 を空けました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>%n 件のコピーをゴミ箱に移動し、%1 を空けました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>停止しました。%n 件のコピーをゴミ箱に移動しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>%n 件のコピーをゴミ箱に移動しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n 件のコピーは確認後に変更されたため、残しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n 件のコピーをゴミ箱に移動できませんでした。</numerusform>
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
        <translation>%1、%2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1、%2 ほか %n 件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>出力フォルダー</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>変換したファイルを保存するフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>フォルダーを許可</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>このコンピューター上のアシスタントが読み取れるフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>許可</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>字幕を追加</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>字幕ファイルを選んでください。</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>メディアを追加</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>写真、動画、PDF、フォルダーをドロップしてください。</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>写真、動画、PDF</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>フォルダーを追加</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>写真、動画、PDF のあるフォルダーを選んでください。</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>すべてのファイル</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>写真 %n 枚</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>動画 %n 本</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs</source>
        <translation>
            <numerusform>PDF %n 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n copies to the Trash</source>
        <translation>
            <numerusform>%n 件のコピーをゴミ箱に移動</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>「%1」を元に戻す</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>%n 個のファイルを保存</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>%1 を %2 に変換</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>写真から PDF を 1 つ作成</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>PDF を 1 つに結合</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>%1 のサイズを縮小</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>%1 を切り抜き</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>%1 の名前を変更</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>%1 に字幕を追加</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>%1 から音楽を抽出</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>今日 %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>昨日 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>処理中</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>元に戻しました</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>その変更は履歴にもうありません。</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>その変更には、このアプリが読み取りを許可されたフォルダー外のファイルが含まれていました。</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>%n 個のファイルをゴミ箱から復元しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>同じ名前があったため、%1 として戻しました。</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>同じ名前があったため、%1 として戻しました。</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>見つからなかった %n 個のフォルダーを作り直しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 はもうゴミ箱にありません。</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 はもうゴミ箱にありません。</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>%n 個のファイルをゴミ箱に移動しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 は保存後に変更されたため、残しました。</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 は保存後に変更されたため、残しました。</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 は保存した場所にもうありません。</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 は保存した場所にもうありません。</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 への変更を元に戻せませんでした。</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>%1 への変更を元に戻せませんでした。</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>何も元に戻していません。</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>元に戻す操作はありません。</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>このドライブではゴミ箱を使用できません。</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>類似した写真 %n 枚をゴミ箱に移動</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>このアプリがフォルダー内に保存または移動したものです。元に戻すと、保存したファイルはゴミ箱に入り、移動したファイルは元の場所に戻ります。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>「%1」を元に戻す</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>まだ何も変更していません。</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>動画</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>写真を変換</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>動画を変換</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>PDF を変換</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>1 つのファイル</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>音楽を抽出</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>写真のサイズを縮小</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>動画のサイズを縮小</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>写真を切り抜き</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>写真の名前を変更</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>動画の名前を変更</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>重複した写真を検索</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>重複した動画を検索</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>重複した PDF を検索</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>類似した写真を検索</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava メディアコンバーター</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>メインウィンドウを表示</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>ウィンドウ(&amp;W)</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>結合するには 2 つ以上のファイルが必要です。</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>実行中の変換が終わるまでお待ちください。</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>目標サイズに数値を入力するか、目標サイズをオフにしてください。</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>目標サイズに数値を入力してください。</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>字幕は動画の上にドロップしてください。</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>先に出力ファイルの種類を選んでください。</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>ベース名を入力してください。</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>先に動画に字幕を追加してください。</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>そのファイルは字幕ではありません。</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>保存できる出力フォルダーを選んでください。デスクトップにはその許可が必要です。</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>字幕は動画 1 本につき 1 つです。%1 を使用しました。</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>重複をまだ確認中です。</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>重複は見つかりませんでした。</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>変換を停止しました。</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>未対応のファイル %n 個を無視しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>写真 %n 枚をスキップ — 一度に 1 種類のみ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>動画 %n 本をスキップ — 一度に 1 種類のみ</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>PDF %n 件をスキップ — 一度に 1 種類のみ</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>%1 をスキップ — 名前が UTF-8 ではないため、名前を変更してください</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>%n 個のファイルをスキップ — 名前が UTF-8 ではないため、名前を変更してください</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>停止しました。PDF を 1 つ保存しました。</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>PDF を 1 つ %1 に保存しました。</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>元のファイルの隣に PDF を 1 つ保存しました。</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>停止しました。画像を %n 枚保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>画像を %n 枚 %1 に保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>元のファイルの隣に画像を %n 枚保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>停止しました。MP3 を %n 個保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>MP3 を %n 個 %1 に保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>元のファイルの隣に MP3 を %n 個保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>停止しました。ファイルを %n 個保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>ファイルを %n 個 %1 に保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>元のファイルの隣にファイルを %n 個保存しました。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>%n 個のファイルをスキップ — 字幕は追加されていません。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>%n 個のファイルをスキップ — すでに目標より小さいです。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>%n 個のファイルをスキップ — 出力はすでにあります。</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>類似した写真をまだ検索中です。</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>類似した写真は見つかりませんでした。</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>ゴミ箱に移動する写真が選ばれていません。</translation>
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
        <translation>変換</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>抽出</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>コピーを削除</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>コピーをゴミ箱に移動</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>類似を削除</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>選んだ写真をゴミ箱に移動</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>変換中…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>PDF を作成中…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>PDF を結合中…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>名前を変更中…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>コピーをゴミ箱に移動中…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>ファイルを読み込み中…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>仕上げ中…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>類似した写真をゴミ箱に移動中…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 ほか %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>重複</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>予想 %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>%1 のまま</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>字幕を置き換え…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>字幕を追加…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>字幕を削除</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>出力を表示</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>元のファイルを表示</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>元のファイルの種類を維持できませんでした。</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>すでに目標より小さいです。</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>字幕は追加されていません。</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>このファイルを変換できませんでした。</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>出力はすでにあります。</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>履歴…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>ファイルを追加…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>フォルダーを追加…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>リストをクリア</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>設定…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Copy setup をクリックします。</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>Cursor で Settings、MCP、New MCP Server の順に開きます。</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>mcp.json に貼り付けます。ほかのサーバーがすでにある場合は、mcpServers の中に kestrava-media-converter の項目を追加します。</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>保存します。kestrava-media-converter をオンにします。</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>Claude で Settings、Developer、Edit config の順に開きます。</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>そのファイルに貼り付けます。ほかのサーバーがすでにある場合は、mcpServers の中に kestrava-media-converter の項目を追加します。</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>保存して Claude を終了し、もう一度開きます。</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Add a custom MCP を選びます。</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Type を Command にします。リモート HTTPS は Grok のサーバーで処理されるため、このアプリには届きません。</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>名前を kestrava-media-converter にします。下のコマンドを貼り付け、引数 --mcp を追加します。</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>保存します。この Bot を使う全員がその設定を共有します。コマンドはこのコンピューターで動作します。</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>アシスタントを接続</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor、Claude、Grok Bot はこのコンピューター上でこのアプリに接続できます。スイッチをオンのままにし、アプリを開いたままにして、アシスタントがファイルを追加する前にフォルダーを許可してください。</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>コマンド</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>引数</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>コマンドをコピー</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>アシスタントによるこのアプリの操作を許可</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>このコンピューター上のみ。メディアはアップロードされません。</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>設定をコピー</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>URL をコピー</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>接続をリセット</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>アシスタントが読み取れるフォルダー</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>フォルダーを許可…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>アシスタントがファイルを追加できるよう、先にフォルダーを許可してください。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>起動中…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>オン · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>出力フォルダーを選択</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>元のファイルと同じフォルダー</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>サンドボックスの外に変換したファイルを保存するために必要です</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>変換したファイルは元のファイルの隣に保存されます</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Linux ネイティブ</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>検出されません</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>写真用のシステム画像処理</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>FFmpeg が見つかりません</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>変更…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>変換後にフォルダーを開く</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>エンジン</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>使用不可</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>AI 接続</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>残す</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>同じ写真</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>サイズ変更</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>別の形式</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>トリミング</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>編集済み</translation>
    </message>
    <message>
        <source>series</source>
        <translation>連写</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>類似した写真</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>連写</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 を残す</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>1 枚を選択</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>%n 枚を選択</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>撮影日時なし</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>ゴミ箱</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>%1 をゴミ箱に移動</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>残す</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>%1 を残す</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>類似していない</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 は類似していません</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>残す</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>字幕を置き換え</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>字幕を追加</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>離すと置き換え</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>離すと追加</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>字幕を削除</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>目標サイズ</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>表示されている順に、すべての PDF を 1 つのファイルに結合します。</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>各動画の音声を MP3 として保存します。</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>+ に字幕をドロップするか、+ をクリックして選択します。</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 は日付、カメラ、キーワードを保持しません。</translation>
    </message>
</context>
<context>
    <name>TaskMenu</name>
    <message>
        <source>Convert</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>Images to PDF</source>
        <translation>画像を PDF に</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>PDF を結合</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>音楽を抽出</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>字幕を追加</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>ファイルサイズを縮小</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>重複を検索</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>類似した写真を検索</translation>
    </message>
</context>
<context>
    <name>TaskOptionsView</name>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Combine into one file</source>
        <translation>1 つのファイルに結合</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>目標サイズ</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>目標サイズ</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>位置情報を削除</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>写真や動画の撮影場所を含めません。</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>ベース名</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
</context>
</TS>
