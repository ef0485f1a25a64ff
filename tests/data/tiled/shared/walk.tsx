<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="walk" tilewidth="64" tileheight="96" tilecount="8" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="64" height="32" source="art/walk/grass.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="32" source="art/walk/outlined.png"/>
  <objectgroup draworder="index">
   <object id="1" x="8" y="4">
    <polygon points="0,0 48,0 24,24"/>
   </object>
  </objectgroup>
 </tile>
 <tile id="2">
  <image width="64" height="32" source="art/walk/rock.png"/>
  <objectgroup draworder="index">
   <object id="1" x="8" y="4">
    <polygon points="0,0 48,0 24,24"/>
   </object>
  </objectgroup>
 </tile>
 <tile id="3">
  <properties>
   <property name="walkable" type="bool" value="false"/>
  </properties>
  <image width="64" height="32" source="art/walk/water.png"/>
 </tile>
 <tile id="4">
  <properties>
   <property name="Solid" type="int" value="1"/>
  </properties>
  <image width="64" height="96" source="art/walk/wall.png"/>
 </tile>
 <tile id="5">
  <image width="16" height="64" source="art/walk/post.png"/>
 </tile>
 <tile id="6">
  <image width="64" height="32" source="art/walk/crate.png"/>
 </tile>
 <tile id="7">
  <properties>
   <property name="terrain" value="ice"/>
  </properties>
  <image width="64" height="32" source="art/walk/ice.png"/>
 </tile>
</tileset>
