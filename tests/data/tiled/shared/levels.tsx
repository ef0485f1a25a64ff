<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="levels" tilewidth="64" tileheight="64" tilecount="5" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="64" height="32" source="art/walk/grass.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="64" source="art/levels/block.png"/>
 </tile>
 <tile id="2">
  <image width="64" height="32" source="art/levels/piece.png"/>
 </tile>
 <tile id="3">
  <image width="64" height="32" source="art/levels/roof.png"/>
 </tile>
 <tile id="4">
  <image width="16" height="64" source="art/walk/post.png"/>
 </tile>
</tileset>
