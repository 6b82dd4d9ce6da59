<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Show Main Window</source>
        <translation>Afficher la fenêtre principale</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Convertisseur multimédia</translation>
    </message>
    <message>
        <source>Kestrava Media Converter %1</source>
        <extracomment>The settings&apos; footer: the application&apos;s name and %1, its version.</extracomment>
        <translation>Kestrava Convertisseur multimédia %1</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Vider</translation>
    </message>
</context>
<context>
    <name>ControlsBar</name>
    <message>
        <source>What do you want to do?</source>
        <translation>Que voulez-vous faire&#x202f;?</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>ConversionError</name>
    <message>
        <source>Subtitles can only be added to a video.</source>
        <translation>Les sous-titres ne peuvent être ajoutés qu’à une vidéo.</translation>
    </message>
    <message>
        <source>Music can only be extracted from a video.</source>
        <translation>La musique ne peut être extraite que d’une vidéo.</translation>
    </message>
    <message>
        <source>Could not read video duration.</source>
        <translation>Impossible de lire la durée de la vidéo.</translation>
    </message>
    <message>
        <source>The subtitle file %1 is not saved as UTF-8 text.</source>
        <extracomment>%1 is the subtitle&apos;s file name.</extracomment>
        <translation>Le fichier de sous-titres %1 n’est pas enregistré en texte UTF-8.</translation>
    </message>
    <message>
        <source>The output file was not created.</source>
        <translation>Le fichier de sortie n’a pas été créé.</translation>
    </message>
    <message>
        <source>Video conversion failed.</source>
        <translation>La conversion de la vidéo a échoué.</translation>
    </message>
    <message>
        <source>Could not read the photo to crop it.</source>
        <translation>Impossible de lire la photo pour la rogner.</translation>
    </message>
    <message>
        <source>Could not reach the requested photo size.</source>
        <translation>Impossible d’atteindre la taille de photo demandée.</translation>
    </message>
    <message>
        <source>This video has no audio.</source>
        <translation>Cette vidéo n’a pas de son.</translation>
    </message>
    <message>
        <source>Could not add the subtitle.</source>
        <translation>Impossible d’ajouter le sous-titre.</translation>
    </message>
    <message>
        <source>Could not start a video export session.</source>
        <translation>Impossible de démarrer l’export de la vidéo.</translation>
    </message>
    <message>
        <source>Video export failed.</source>
        <translation>L’export de la vidéo a échoué.</translation>
    </message>
    <message>
        <source>Could not prepare a PDF page.</source>
        <translation>Impossible de préparer une page PDF.</translation>
    </message>
    <message>
        <source>Could not encode a PDF page.</source>
        <translation>Impossible d’encoder une page PDF.</translation>
    </message>
    <message>
        <source>Add an image first.</source>
        <translation>Ajoutez d’abord une image.</translation>
    </message>
    <message>
        <source>The PDF was not created.</source>
        <translation>Le PDF n’a pas été créé.</translation>
    </message>
    <message>
        <source>Add a PDF first.</source>
        <translation>Ajoutez d’abord un PDF.</translation>
    </message>
    <message>
        <source>Could not draw the PDF page.</source>
        <translation>Impossible de dessiner la page PDF.</translation>
    </message>
    <message>
        <source>This PDF page has no size.</source>
        <translation>Cette page PDF n’a pas de taille.</translation>
    </message>
    <message>
        <source>Could not crop the photo.</source>
        <translation>Impossible de rogner la photo.</translation>
    </message>
    <message>
        <source>Could not create image encoder.</source>
        <translation>Impossible de créer l’encodeur d’image.</translation>
    </message>
    <message>
        <source>Image encoding failed.</source>
        <translation>L’encodage de l’image a échoué.</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>La conversion a échoué.</translation>
    </message>
    <message>
        <source>%1 is password protected.</source>
        <extracomment>%1 is the file name of a PDF that needs a password to open.</extracomment>
        <translation>%1 est protégé par un mot de passe.</translation>
    </message>
    <message>
        <source>Cannot write %1 with the current engine.</source>
        <extracomment>%1 is an output type, such as HEIC.</extracomment>
        <translation>Impossible d’écrire du %1 avec le moteur actuel.</translation>
    </message>
    <message>
        <source>Could not read %1.</source>
        <extracomment>%1 is a file name.</extracomment>
        <translation>Impossible de lire %1.</translation>
    </message>
    <message>
        <source>Conversion cancelled.</source>
        <translation>Conversion annulée.</translation>
    </message>
    <message>
        <source>No conversion engine is available.</source>
        <translation>Aucun moteur de conversion n’est disponible.</translation>
    </message>
    <message>
        <source>Choose an output folder first.</source>
        <translation>Choisissez d’abord un dossier de sortie.</translation>
    </message>
    <message>
        <source>The output folder is not writable.</source>
        <translation>Le dossier de sortie n’est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>The name “%1” would leave its folder.</source>
        <extracomment>%1 is a file name an assistant asked for.</extracomment>
        <translation>Le nom «&#xa0;%1&#xa0;» sortirait de son dossier.</translation>
    </message>
    <message>
        <source>Could not save %1.</source>
        <extracomment>%1 is the name a renamed copy was to have.</extracomment>
        <translation>Impossible d’enregistrer %1.</translation>
    </message>
    <message>
        <source>The audio could not be measured.</source>
        <translation>Impossible de mesurer le son.</translation>
    </message>
</context>
<context>
    <name>CropMenu</name>
    <message>
        <source>Off</source>
        <extracomment>The crop menu&apos;s choice that leaves photos uncropped.</extracomment>
        <translation>Aucun</translation>
    </message>
</context>
<context>
    <name>DropZoneView</name>
    <message>
        <source>Add files: drop photos, videos, PDFs, or a folder, or click to browse</source>
        <translation>Ajouter des fichiers&#xa0;: déposez des photos, des vidéos, des PDF ou un dossier, ou cliquez pour parcourir</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Relâchez pour ajouter</translation>
    </message>
    <message>
        <source>Drop photos, videos, PDFs, or a folder</source>
        <translation>Déposez des photos, des vidéos, des PDF ou un dossier</translation>
    </message>
    <message>
        <source>or click to browse</source>
        <translation>ou cliquez pour parcourir</translation>
    </message>
</context>
<context>
    <name>Duplicates</name>
    <message numerus="yes">
        <source>Kept · has %n copies</source>
        <extracomment>The note under the file of a duplicate set that stays.</extracomment>
        <translation>
            <numerusform>Conservé · a %n copie</numerusform>
            <numerusform>Conservé · a %n copies</numerusform>
        </translation>
    </message>
    <message>
        <source>another file</source>
        <translation>un autre fichier</translation>
    </message>
    <message>
        <source>Copy of %1 · goes to the Trash</source>
        <extracomment>The note under a copy: %1 is the file that stays, or &quot;another file&quot;.</extracomment>
        <translation>Copie de %1 · va à la corbeille</translation>
    </message>
    <message>
        <source>Could not read this file, so it was not checked.</source>
        <translation>Impossible de lire ce fichier, il n’a donc pas été vérifié.</translation>
    </message>
    <message>
        <source>Checking for identical files… %1%</source>
        <extracomment>The check&apos;s progress: %1 is the percentage done, a whole number.</extracomment>
        <translation>Recherche de fichiers identiques… %1&#x202f;%</translation>
    </message>
    <message numerus="yes">
        <source>%n copies found · %1. The oldest stays; copies go to the Trash.</source>
        <extracomment>What the check found: %n copies taking %1 (a size such as 12 MB).</extracomment>
        <translation>
            <numerusform>%n copie trouvée · %1. Le plus ancien reste&#x202f;; les copies vont à la corbeille.</numerusform>
            <numerusform>%n copies trouvées · %1. Le plus ancien reste&#x202f;; les copies vont à la corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed since the check, so it was kept.</source>
        <translation>Modifié depuis la vérification, donc conservé.</translation>
    </message>
    <message>
        <source>Could not move this copy to the Trash.</source>
        <translation>Impossible de mettre cette copie à la corbeille.</translation>
    </message>
    <message>
        <source>Stopped. Nothing was moved.</source>
        <translation>Arrêté. Rien n’a été déplacé.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash, freeing %1.</source>
        <extracomment>%1 is the space freed, such as 12 MB.</extracomment>
        <translation>
            <numerusform>Arrêté. %n copie mise à la corbeille, %1 libéré.</numerusform>
            <numerusform>Arrêté. %n copies mises à la corbeille, %1 libérés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash, freeing %1.</source>
        <translation>
            <numerusform>%n copie mise à la corbeille, %1 libéré.</numerusform>
            <numerusform>%n copies mises à la corbeille, %1 libérés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>Arrêté. %n copie mise à la corbeille.</numerusform>
            <numerusform>Arrêté. %n copies mises à la corbeille.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Moved %n copies to the Trash.</source>
        <translation>
            <numerusform>%n copie mise à la corbeille.</numerusform>
            <numerusform>%n copies mises à la corbeille.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies changed since the check and were kept.</source>
        <translation>
            <numerusform>%n copie a changé depuis la vérification et a été conservée.</numerusform>
            <numerusform>%n copies ont changé depuis la vérification et ont été conservées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n copies could not be moved to the Trash.</source>
        <translation>
            <numerusform>%n copie n’a pas pu être mise à la corbeille.</numerusform>
            <numerusform>%n copies n’ont pas pu être mises à la corbeille.</numerusform>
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
        <translation>%1 et %2</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 and %n more</source>
        <extracomment>Two names and how many more files there are, such as &quot;a.jpg, b.jpg and 3 more&quot;.</extracomment>
        <translation>
            <numerusform>%1, %2 et %n autre</numerusform>
            <numerusform>%1, %2 et %n autres</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FilePanel</name>
    <message>
        <source>Output Folder</source>
        <translation>Dossier de sortie</translation>
    </message>
    <message>
        <source>Choose a folder for converted files.</source>
        <translation>Choisissez un dossier pour les fichiers convertis.</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Grant Folder</source>
        <translation>Autoriser un dossier</translation>
    </message>
    <message>
        <source>Choose a folder an assistant on this computer may read.</source>
        <translation>Choisissez un dossier qu’un assistant de cet ordinateur pourra lire.</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>Ajouter un sous-titre</translation>
    </message>
    <message>
        <source>Choose a subtitle file.</source>
        <translation>Choisissez un fichier de sous-titres.</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add Media</source>
        <translation>Ajouter des médias</translation>
    </message>
    <message>
        <source>Drop in photos, videos, PDFs, or folders.</source>
        <translation>Déposez des photos, des vidéos, des PDF ou des dossiers.</translation>
    </message>
    <message>
        <source>Photos, videos and PDFs</source>
        <translation>Photos, vidéos et PDF</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Choose a folder of photos, videos, or PDFs.</source>
        <translation>Choisissez un dossier de photos, de vidéos ou de PDF.</translation>
    </message>
    <message>
        <source>All files</source>
        <extracomment>The file panel&apos;s filter that shows every file.</extracomment>
        <translation>Tous les fichiers</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos</source>
        <translation>
            <numerusform>%n vidéo</numerusform>
            <numerusform>%n vidéos</numerusform>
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
            <numerusform>Mettre %n copie à la corbeille</numerusform>
            <numerusform>Mettre %n copies à la corbeille</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <extracomment>The history&apos;s title of an undo: %1 is the title of what was undone.
----------
The Edit menu&apos;s command: %1 is the title of the change it undoes.</extracomment>
        <translation>Annuler «&#xa0;%1&#xa0;»</translation>
    </message>
    <message numerus="yes">
        <source>Save %n files</source>
        <translation>
            <numerusform>Enregistrer %n fichier</numerusform>
            <numerusform>Enregistrer %n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Convert %1 to %2</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;, %2 an output type such as PNG.</extracomment>
        <translation>Convertir %1 en %2</translation>
    </message>
    <message>
        <source>Make one PDF from photos</source>
        <translation>Créer un PDF à partir de photos</translation>
    </message>
    <message>
        <source>Combine PDFs into one</source>
        <translation>Combiner des PDF en un seul</translation>
    </message>
    <message>
        <source>Reduce the size of %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Réduire la taille de %1</translation>
    </message>
    <message>
        <source>Crop %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Rogner %1</translation>
    </message>
    <message>
        <source>Rename %1</source>
        <extracomment>%1 is a count of media such as &quot;12 photos&quot;.</extracomment>
        <translation>Renommer %1</translation>
    </message>
    <message>
        <source>Add subtitles to %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Ajouter des sous-titres à %1</translation>
    </message>
    <message>
        <source>Extract music from %1</source>
        <extracomment>%1 is a count of media such as &quot;2 videos&quot;.</extracomment>
        <translation>Extraire la musique de %1</translation>
    </message>
    <message>
        <source>Undo</source>
        <extracomment>The Edit menu&apos;s command when there is nothing to undo.</extracomment>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Today, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Aujourd’hui, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <extracomment>%1 is a time of day.</extracomment>
        <translation>Hier, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <extracomment>A day and a time of day, such as &quot;3 Jan 2027, 14:05&quot;.</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>In progress</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Undone</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>That change is no longer in the history.</source>
        <translation>Cette modification n’est plus dans l’historique.</translation>
    </message>
    <message>
        <source>That change touched files outside the folders this app is allowed to read.</source>
        <translation>Cette modification portait sur des fichiers hors des dossiers que cette application peut lire.</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n files from the Trash.</source>
        <translation>
            <numerusform>%n fichier restauré depuis la corbeille.</numerusform>
            <numerusform>%n fichiers restaurés depuis la corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its name was taken, so it came back as %1.</source>
        <extracomment>%1 is the new name, or a list of new names, of files brought back from the Trash.</extracomment>
        <translation>Son nom était pris, il est donc revenu sous le nom %1.</translation>
    </message>
    <message>
        <source>Their names were taken, so they came back as %1.</source>
        <translation>Leurs noms étaient pris, ils sont donc revenus sous les noms %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n missing folders were made again.</source>
        <translation>
            <numerusform>%n dossier manquant a été recréé.</numerusform>
            <numerusform>%n dossiers manquants ont été recréés.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is no longer in the Trash.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 n’est plus dans la corbeille.</translation>
    </message>
    <message>
        <source>%1 are no longer in the Trash.</source>
        <translation>%1 ne sont plus dans la corbeille.</translation>
    </message>
    <message numerus="yes">
        <source>Moved %n files to the Trash.</source>
        <translation>
            <numerusform>%n fichier mis à la corbeille.</numerusform>
            <numerusform>%n fichiers mis à la corbeille.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 changed since it was saved, so it was kept.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 a changé depuis son enregistrement, il a donc été conservé.</translation>
    </message>
    <message>
        <source>%1 changed since they were saved, so they were kept.</source>
        <translation>%1 ont changé depuis leur enregistrement, ils ont donc été conservés.</translation>
    </message>
    <message>
        <source>%1 is no longer where it was saved.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>%1 n’est plus là où il a été enregistré.</translation>
    </message>
    <message>
        <source>%1 are no longer where they were saved.</source>
        <translation>%1 ne sont plus là où ils ont été enregistrés.</translation>
    </message>
    <message>
        <source>Could not undo the change to %1.</source>
        <extracomment>%1 is a file name or a list of file names.</extracomment>
        <translation>Impossible d’annuler la modification de %1.</translation>
    </message>
    <message>
        <source>Could not undo the changes to %1.</source>
        <translation>Impossible d’annuler les modifications de %1.</translation>
    </message>
    <message>
        <source>Nothing was undone.</source>
        <translation>Rien n’a été annulé.</translation>
    </message>
    <message>
        <source>There is nothing to undo.</source>
        <translation>Il n’y a rien à annuler.</translation>
    </message>
    <message>
        <source>No Trash folder can be used on this drive.</source>
        <translation>Aucune corbeille n’est utilisable sur ce disque.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n similar photos to the Trash</source>
        <translation>
            <numerusform>Mettre %n photo similaire à la corbeille</numerusform>
            <numerusform>Mettre %n photos similaires à la corbeille</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HistorySheet</name>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>What this app saved or moved in your folders. Undo puts saved files in the Trash and brings moved files back.</source>
        <translation>Ce que cette application a enregistré ou déplacé dans vos dossiers. Annuler met les fichiers enregistrés à la corbeille et ramène les fichiers déplacés.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Undo “%1”</source>
        <translation>Annuler «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Nothing has been changed yet.</source>
        <translation>Rien n’a encore été modifié.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>ListHeading</name>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>PDFs</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Convert photos</source>
        <translation>Convertir des photos</translation>
    </message>
    <message>
        <source>Convert videos</source>
        <translation>Convertir des vidéos</translation>
    </message>
    <message>
        <source>Convert PDFs</source>
        <translation>Convertir des PDF</translation>
    </message>
    <message>
        <source>pdf</source>
        <translation>pdf</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>un fichier</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extraire la musique</translation>
    </message>
    <message>
        <source>Reduce photo size</source>
        <translation>Réduire les photos</translation>
    </message>
    <message>
        <source>Reduce video size</source>
        <translation>Réduire les vidéos</translation>
    </message>
    <message>
        <source>Crop photos</source>
        <translation>Rogner des photos</translation>
    </message>
    <message>
        <source>Rename photos</source>
        <translation>Renommer des photos</translation>
    </message>
    <message>
        <source>Rename videos</source>
        <translation>Renommer des vidéos</translation>
    </message>
    <message>
        <source>Find duplicated photos</source>
        <translation>Trouver les photos en double</translation>
    </message>
    <message>
        <source>Find duplicated videos</source>
        <translation>Trouver les vidéos en double</translation>
    </message>
    <message>
        <source>Find duplicated PDFs</source>
        <translation>Trouver les PDF en double</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Trouver les photos similaires</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>Kestrava Media Converter</source>
        <translation>Kestrava Convertisseur multimédia</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Show Main Window</source>
        <translation>Afficher la fenêtre principale</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>Fe&amp;nêtre</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>You need at least two files to combine.</source>
        <translation>Il faut au moins deux fichiers pour les combiner.</translation>
    </message>
    <message>
        <source>Wait for the current conversion to finish.</source>
        <translation>Attendez la fin de la conversion en cours.</translation>
    </message>
    <message>
        <source>Set a number for the target size, or turn Target Size off.</source>
        <translation>Indiquez un nombre pour la taille cible, ou désactivez Taille cible.</translation>
    </message>
    <message>
        <source>Set a number for the target size.</source>
        <translation>Indiquez un nombre pour la taille cible.</translation>
    </message>
    <message>
        <source>Drop the subtitle on a video.</source>
        <translation>Déposez le sous-titre sur une vidéo.</translation>
    </message>
    <message>
        <source>Choose an output file type first.</source>
        <translation>Choisissez d’abord un type de fichier de sortie.</translation>
    </message>
    <message>
        <source>Enter a base name.</source>
        <translation>Saisissez un nom de base.</translation>
    </message>
    <message>
        <source>Add a subtitle to a video first.</source>
        <translation>Ajoutez d’abord un sous-titre à une vidéo.</translation>
    </message>
    <message>
        <source>That file is not a subtitle.</source>
        <translation>Ce fichier n’est pas un sous-titre.</translation>
    </message>
    <message>
        <source>Choose an output folder you can save to. Desktop needs that permission.</source>
        <translation>Choisissez un dossier de sortie où vous pouvez enregistrer. Le Bureau demande cette autorisation.</translation>
    </message>
    <message>
        <source>One subtitle per video. Used %1.</source>
        <extracomment>%1 is the file name of the subtitle that was attached.</extracomment>
        <translation>Un sous-titre par vidéo. %1 a été utilisé.</translation>
    </message>
    <message>
        <source>Still checking for duplicates.</source>
        <translation>La recherche de doublons est toujours en cours.</translation>
    </message>
    <message>
        <source>No duplicates found.</source>
        <translation>Aucun doublon trouvé.</translation>
    </message>
    <message>
        <source>Conversion stopped.</source>
        <translation>Conversion arrêtée.</translation>
    </message>
    <message numerus="yes">
        <source>%n unsupported files ignored</source>
        <translation>
            <numerusform>%n fichier non pris en charge ignoré</numerusform>
            <numerusform>%n fichiers non pris en charge ignorés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos skipped — one type at a time</source>
        <translation>
            <numerusform>%n photo ignorée — un seul type à la fois</numerusform>
            <numerusform>%n photos ignorées — un seul type à la fois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n videos skipped — one type at a time</source>
        <translation>
            <numerusform>%n vidéo ignorée — un seul type à la fois</numerusform>
            <numerusform>%n vidéos ignorées — un seul type à la fois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs skipped — one type at a time</source>
        <translation>
            <numerusform>%n PDF ignoré — un seul type à la fois</numerusform>
            <numerusform>%n PDF ignorés — un seul type à la fois</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 skipped — rename it: its name is not in UTF-8</source>
        <extracomment>%1 is a file name whose bytes are not valid UTF-8.</extracomment>
        <translation>%1 ignoré — renommez-le&#xa0;: son nom n’est pas en UTF-8</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — rename them: their names are not in UTF-8</source>
        <translation>
            <numerusform>%n fichier ignoré — renommez-le&#xa0;: son nom n’est pas en UTF-8</numerusform>
            <numerusform>%n fichiers ignorés — renommez-les&#xa0;: leurs noms ne sont pas en UTF-8</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped. Saved 1 PDF.</source>
        <translation>Arrêté. 1 PDF enregistré.</translation>
    </message>
    <message>
        <source>Saved 1 PDF to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>1 PDF enregistré dans %1.</translation>
    </message>
    <message>
        <source>Saved 1 PDF next to the originals.</source>
        <translation>1 PDF enregistré à côté des originaux.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n images.</source>
        <translation>
            <numerusform>Arrêté. %n image enregistrée.</numerusform>
            <numerusform>Arrêté. %n images enregistrées.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n image enregistrée dans %1.</numerusform>
            <numerusform>%n images enregistrées dans %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n images next to the originals.</source>
        <translation>
            <numerusform>%n image enregistrée à côté des originaux.</numerusform>
            <numerusform>%n images enregistrées à côté des originaux.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n MP3s.</source>
        <translation>
            <numerusform>Arrêté. %n MP3 enregistré.</numerusform>
            <numerusform>Arrêté. %n MP3 enregistrés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n MP3 enregistré dans %1.</numerusform>
            <numerusform>%n MP3 enregistrés dans %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n MP3s next to the originals.</source>
        <translation>
            <numerusform>%n MP3 enregistré à côté des originaux.</numerusform>
            <numerusform>%n MP3 enregistrés à côté des originaux.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped. Saved %n files.</source>
        <translation>
            <numerusform>Arrêté. %n fichier enregistré.</numerusform>
            <numerusform>Arrêté. %n fichiers enregistrés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files to %1.</source>
        <extracomment>%1 is the output folder as the settings show it, such as ~/Converted.</extracomment>
        <translation>
            <numerusform>%n fichier enregistré dans %1.</numerusform>
            <numerusform>%n fichiers enregistrés dans %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n files next to the originals.</source>
        <translation>
            <numerusform>%n fichier enregistré à côté des originaux.</numerusform>
            <numerusform>%n fichiers enregistrés à côté des originaux.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — no subtitle added.</source>
        <translation>
            <numerusform>%n fichier ignoré — aucun sous-titre ajouté.</numerusform>
            <numerusform>%n fichiers ignorés — aucun sous-titre ajouté.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — already smaller than the target.</source>
        <translation>
            <numerusform>%n fichier ignoré — déjà plus petit que la cible.</numerusform>
            <numerusform>%n fichiers ignorés — déjà plus petits que la cible.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped — their outputs are already there.</source>
        <translation>
            <numerusform>%n fichier ignoré — son résultat existe déjà.</numerusform>
            <numerusform>%n fichiers ignorés — leurs résultats existent déjà.</numerusform>
        </translation>
    </message>
    <message>
        <source>Still looking for similar photos.</source>
        <translation>La recherche de photos similaires est toujours en cours.</translation>
    </message>
    <message>
        <source>No similar photos found.</source>
        <translation>Aucune photo similaire trouvée.</translation>
    </message>
    <message>
        <source>No photos are marked for the Trash.</source>
        <translation>Aucune photo n’est marquée pour la corbeille.</translation>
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
        <translation>Extraire</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Remove copies</source>
        <translation>Supprimer les copies</translation>
    </message>
    <message>
        <source>Move the copies to the Trash</source>
        <translation>Mettre les copies à la corbeille</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Remove similar</source>
        <translation>Supprimer les similaires</translation>
    </message>
    <message>
        <source>Move the marked photos to the Trash</source>
        <translation>Mettre les photos marquées à la corbeille</translation>
    </message>
</context>
<context>
    <name>ProgressLine</name>
    <message>
        <source>Converting…</source>
        <translation>Conversion…</translation>
    </message>
    <message>
        <source>Building PDF…</source>
        <translation>Création du PDF…</translation>
    </message>
    <message>
        <source>Combining PDFs…</source>
        <translation>Combinaison des PDF…</translation>
    </message>
    <message>
        <source>Renaming…</source>
        <translation>Renommage…</translation>
    </message>
    <message>
        <source>Moving copies to the Trash…</source>
        <translation>Mise des copies à la corbeille…</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <extracomment>The progress line: %1 is what the run does (&quot;Converting…&quot;), %2 the percentage done, a whole number. Write the percent sign as the language does (French puts a narrow no-break space before it).</extracomment>
        <translation>%1 %2&#x202f;%</translation>
    </message>
    <message>
        <source>Reading files…</source>
        <translation>Lecture des fichiers…</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Finalisation…</translation>
    </message>
    <message>
        <source>Moving similar photos to the Trash…</source>
        <translation>Mise des photos similaires à la corbeille…</translation>
    </message>
</context>
<context>
    <name>QueueRow</name>
    <message numerus="yes">
        <source>%1 and %n more</source>
        <extracomment>The pages a PDF became: %1 is the first image&apos;s name, %n how many more there are.</extracomment>
        <translation>
            <numerusform>%1 et %n autre</numerusform>
            <numerusform>%1 et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>duplicated</source>
        <translation>en double</translation>
    </message>
    <message>
        <source>Likely %1</source>
        <extracomment>%1 is the size the file will likely have after the run, such as 1.5 MB.</extracomment>
        <translation>Probablement %1</translation>
    </message>
    <message>
        <source>Stays %1</source>
        <extracomment>%1 is the file&apos;s own size, which the run keeps.</extracomment>
        <translation>Reste à %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>QueueView</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Replace Subtitle…</source>
        <translation>Remplacer le sous-titre…</translation>
    </message>
    <message>
        <source>Add Subtitle…</source>
        <translation>Ajouter un sous-titre…</translation>
    </message>
    <message>
        <source>Remove Subtitle</source>
        <translation>Retirer le sous-titre</translation>
    </message>
    <message>
        <source>Reveal Output</source>
        <translation>Afficher le fichier converti</translation>
    </message>
    <message>
        <source>Reveal Original</source>
        <translation>Afficher l’original</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
</context>
<context>
    <name>RowMessage</name>
    <message>
        <source>Could not keep the original file type.</source>
        <translation>Impossible de conserver le type de fichier d’origine.</translation>
    </message>
    <message>
        <source>Already smaller than the target.</source>
        <translation>Déjà plus petit que la cible.</translation>
    </message>
    <message>
        <source>No subtitle added.</source>
        <translation>Aucun sous-titre ajouté.</translation>
    </message>
    <message>
        <source>Could not convert this file.</source>
        <translation>Impossible de convertir ce fichier.</translation>
    </message>
    <message>
        <source>Its output is already there.</source>
        <translation>Son résultat existe déjà.</translation>
    </message>
</context>
<context>
    <name>SessionCommands</name>
    <message>
        <source>History…</source>
        <translation>Historique…</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Ajouter des fichiers…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Ajouter un dossier…</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
</context>
<context>
    <name>SettingsConnectionPage</name>
    <message>
        <source>Click Copy setup.</source>
        <translation>Cliquez sur Copy setup.</translation>
    </message>
    <message>
        <source>In Cursor, open Settings, then MCP, then New MCP Server.</source>
        <translation>Dans Cursor, ouvrez Settings, puis MCP, puis New MCP Server.</translation>
    </message>
    <message>
        <source>Paste into mcp.json. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Collez dans mcp.json. Si d’autres serveurs y figurent déjà, ajoutez l’entrée kestrava-media-converter dans mcpServers.</translation>
    </message>
    <message>
        <source>Save. Turn on kestrava-media-converter.</source>
        <translation>Enregistrez. Activez kestrava-media-converter.</translation>
    </message>
    <message>
        <source>In Claude, open Settings, then Developer, then Edit config.</source>
        <translation>Dans Claude, ouvrez Settings, puis Developer, puis Edit config.</translation>
    </message>
    <message>
        <source>Paste into that file. If other servers are already listed, add the kestrava-media-converter entry inside mcpServers.</source>
        <translation>Collez dans ce fichier. Si d’autres serveurs y figurent déjà, ajoutez l’entrée kestrava-media-converter dans mcpServers.</translation>
    </message>
    <message>
        <source>Save, quit Claude, and open it again.</source>
        <translation>Enregistrez, quittez Claude et rouvrez-le.</translation>
    </message>
    <message>
        <source>Choose Add a custom MCP.</source>
        <translation>Choisissez Add a custom MCP.</translation>
    </message>
    <message>
        <source>Set Type to Command. Remote HTTPS is handled on Grok’s servers and cannot reach this app.</source>
        <translation>Réglez Type sur Command. Le HTTPS distant passe par les serveurs de Grok et ne peut pas joindre cette application.</translation>
    </message>
    <message>
        <source>Name it kestrava-media-converter. Paste the command below, and add the argument --mcp.</source>
        <translation>Nommez-le kestrava-media-converter. Collez la commande ci-dessous et ajoutez l’argument --mcp.</translation>
    </message>
    <message>
        <source>Save. Everyone who uses this Bot shares that setup. The command works on this computer.</source>
        <translation>Enregistrez. Toutes les personnes qui utilisent ce Bot partagent cette configuration. La commande fonctionne sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Connect an assistant</source>
        <translation>Connecter un assistant</translation>
    </message>
    <message>
        <source>Cursor, Claude, and Grok Bot can connect to this app on this computer. Keep the switch on, leave this app open, and grant a folder before an assistant adds files.</source>
        <translation>Cursor, Claude et Grok Bot peuvent se connecter à cette application sur cet ordinateur. Laissez l’interrupteur activé, gardez l’application ouverte et autorisez un dossier avant qu’un assistant ajoute des fichiers.</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Commande</translation>
    </message>
    <message>
        <source>Argument</source>
        <translation>Argument</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Copy command</source>
        <translation>Copier la commande</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Allow an assistant to control this app</source>
        <translation>Autoriser un assistant à piloter cette application</translation>
    </message>
    <message>
        <source>On this computer only. Media is not uploaded.</source>
        <translation>Sur cet ordinateur uniquement. Les médias ne sont pas envoyés.</translation>
    </message>
    <message>
        <source>Copy setup</source>
        <translation>Copier la configuration</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>Copier l’URL</translation>
    </message>
    <message>
        <source>Reset connection</source>
        <translation>Réinitialiser la connexion</translation>
    </message>
    <message>
        <source>Folders an assistant may read</source>
        <translation>Dossiers qu’un assistant peut lire</translation>
    </message>
    <message>
        <source>Grant Folder…</source>
        <translation>Autoriser un dossier…</translation>
    </message>
    <message>
        <source>Grant a folder before an assistant can add files.</source>
        <translation>Autorisez un dossier avant qu’un assistant puisse ajouter des fichiers.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <source>On · %1</source>
        <extracomment>The assistant connection is on: %1 is the address it listens on, such as 127.0.0.1:8765.</extracomment>
        <translation>Activé · %1</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralPage</name>
    <message>
        <source>Choose an output folder</source>
        <translation>Choisir un dossier de sortie</translation>
    </message>
    <message>
        <source>Same folder as original</source>
        <translation>Même dossier que l’original</translation>
    </message>
    <message>
        <source>Required so converted files can be saved outside the sandbox</source>
        <translation>Nécessaire pour enregistrer les fichiers convertis hors du bac à sable</translation>
    </message>
    <message>
        <source>Converted files stay next to the source</source>
        <translation>Les fichiers convertis restent à côté de la source</translation>
    </message>
    <message>
        <source>Native Linux</source>
        <translation>Linux natif</translation>
    </message>
    <message>
        <source>Not detected</source>
        <translation>Non détecté</translation>
    </message>
    <message>
        <source>System image pipeline for photos</source>
        <translation>Traitement d’image du système pour les photos</translation>
    </message>
    <message>
        <source>FFmpeg was not found</source>
        <translation>FFmpeg est introuvable</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Modifier…</translation>
    </message>
    <message>
        <source>Open folder after convert</source>
        <translation>Ouvrir le dossier après la conversion</translation>
    </message>
    <message>
        <source>Engine</source>
        <translation>Moteur</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Indisponible</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>AI connection</source>
        <translation>Connexion IA</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>SimilarCards</name>
    <message>
        <source>kept</source>
        <translation>gardée</translation>
    </message>
    <message>
        <source>same photo</source>
        <translation>même photo</translation>
    </message>
    <message>
        <source>resized</source>
        <translation>redimensionnée</translation>
    </message>
    <message>
        <source>other format</source>
        <translation>autre format</translation>
    </message>
    <message>
        <source>turned</source>
        <translation>tournée</translation>
    </message>
    <message>
        <source>mirrored</source>
        <translation>en miroir</translation>
    </message>
    <message>
        <source>cropped</source>
        <translation>recadrée</translation>
    </message>
    <message>
        <source>edited</source>
        <translation>retouchée</translation>
    </message>
    <message>
        <source>series</source>
        <translation>rafale</translation>
    </message>
    <message>
        <source>Similar photos</source>
        <translation>Photos similaires</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Rafale</translation>
    </message>
    <message>
        <source>%1 stays</source>
        <translation>%1 reste</translation>
    </message>
    <message>
        <source>1 photo marked</source>
        <translation>1 photo marquée</translation>
    </message>
    <message numerus="yes">
        <source>%n photos marked</source>
        <translation>
            <numerusform>%n photo marquée</numerusform>
            <numerusform>%n photos marquées</numerusform>
        </translation>
    </message>
    <message>
        <source>No capture date</source>
        <translation>Pas de date de prise de vue</translation>
    </message>
    <message>
        <source>Trash</source>
        <translation>Corbeille</translation>
    </message>
    <message>
        <source>Move %1 to the Trash</source>
        <translation>Mettre %1 à la corbeille</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Garder</translation>
    </message>
    <message>
        <source>Keep %1</source>
        <translation>Garder %1</translation>
    </message>
    <message>
        <source>Not similar</source>
        <translation>Pas similaire</translation>
    </message>
    <message>
        <source>%1 is not similar</source>
        <translation>%1 n’est pas similaire</translation>
    </message>
    <message>
        <source>Stays</source>
        <translation>Reste</translation>
    </message>
</context>
<context>
    <name>SubtitleControls</name>
    <message>
        <source>Replace subtitle</source>
        <translation>Remplacer le sous-titre</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Ajouter un sous-titre</translation>
    </message>
    <message>
        <source>Release to replace</source>
        <translation>Relâchez pour remplacer</translation>
    </message>
    <message>
        <source>Release to add</source>
        <translation>Relâchez pour ajouter</translation>
    </message>
    <message>
        <source>Remove subtitle</source>
        <translation>Retirer le sous-titre</translation>
    </message>
</context>
<context>
    <name>TargetSizeField</name>
    <message>
        <source>Target size</source>
        <translation>Taille cible</translation>
    </message>
</context>
<context>
    <name>TaskExplanation</name>
    <message>
        <source>Merges every PDF into one file, in the order shown.</source>
        <translation>Fusionne tous les PDF en un seul fichier, dans l’ordre affiché.</translation>
    </message>
    <message>
        <source>Saves each video’s audio as an MP3.</source>
        <translation>Enregistre le son de chaque vidéo en MP3.</translation>
    </message>
    <message>
        <source>Drop a subtitle on +, or click + to browse.</source>
        <translation>Déposez un sous-titre sur +, ou cliquez sur + pour parcourir.</translation>
    </message>
    <message>
        <source>%1 keeps no date, camera or keywords.</source>
        <extracomment>Beside the format menu: %1 is an output type, such as BMP, that holds no photo details.</extracomment>
        <translation>%1 ne conserve ni date, ni appareil, ni mots-clés.</translation>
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
        <translation>Images en PDF</translation>
    </message>
    <message>
        <source>Combine PDFs</source>
        <translation>Combiner des PDF</translation>
    </message>
    <message>
        <source>Extract music</source>
        <translation>Extraire la musique</translation>
    </message>
    <message>
        <source>Add subtitle</source>
        <translation>Ajouter un sous-titre</translation>
    </message>
    <message>
        <source>Reduce file size</source>
        <translation>Réduire la taille</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Find duplicates</source>
        <translation>Trouver les doublons</translation>
    </message>
    <message>
        <source>Find similar photos</source>
        <translation>Trouver les photos similaires</translation>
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
        <translation>Combiner en un seul fichier</translation>
    </message>
    <message>
        <source>Target size</source>
        <translation>Taille cible</translation>
    </message>
    <message>
        <source>Target Size</source>
        <translation>Taille cible</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unité</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Rogner</translation>
    </message>
    <message>
        <source>Remove location</source>
        <translation>Retirer le lieu</translation>
    </message>
    <message>
        <source>Leave out where the photos or videos were taken.</source>
        <translation>Omet l’endroit où les photos ou vidéos ont été prises.</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>Nom de base</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
</context>
<context>
    <name>ToastBanner</name>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
